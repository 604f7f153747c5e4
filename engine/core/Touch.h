/*
 * Keeps one finger's id with its current, previous and starting positions; the start is fixed at
 * construction.
 */
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// One finger (or the mouse), in design coordinates: origin bottom-left, y up.
class Touch : public Object {
public:
    Touch(int id, const Point& location) : m_id(id), m_location(location), m_previous(location), m_start(location) {}
    int getId() const { return m_id; }
    const Point& getLocation() const { return m_location; }
    const Point& getPreviousLocation() const { return m_previous; }
    const Point& getStartLocation() const { return m_start; }
    Point getDelta() const { return m_location - m_previous; }
    // Saves the old location before overwriting it, so getDelta covers the latest step only: (10,
    // 10) moved to (13, 14) gives (3, 4).
    void moveTo(const Point& location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Point m_location, m_previous, m_start;
};

}  // namespace engine
