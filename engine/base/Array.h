/*
 * Gives engine code a reference-counted list whose entries stay alive while they are stored.
 * Adding retains and removing releases, while the read accessors hand out plain pointers without a
 * retain. The same object may be stored more than once, with one reference per entry.
 */
#pragma once
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// An ordered collection of objects that retains its elements while they are in it.
class Array : public Object {
public:
    static Array* create();
    static Array* createWithCapacity(unsigned capacity);
    Array() = default;
    Array(const Array& other);
    ~Array() override;
    // Cannot fail; it is there because createAutoreleased calls init() on whatever it builds.
    bool init() { return true; }

    unsigned count() const { return static_cast<unsigned>(m_items.size()); }
    // An index out of range gives null instead of undefined behaviour, so callers must be ready
    // for null.
    Object* objectAtIndex(unsigned index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    Object* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    bool containsObject(const Object* object) const;
    // UINT_MAX when absent.
    unsigned indexOfObject(const Object* object) const;

    void addObject(Object* object);
    void insertObject(Object* object, unsigned index);
    void addObjectsFromArray(const Array* other);
    void removeObject(Object* object);
    void removeObjectAtIndex(unsigned index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(unsigned first, unsigned second);

    // Borrowed view: adding or removing entries can invalidate iterators, so do not change the
    // array inside a loop over it.
    const std::vector<Object*>& data() const { return m_items; }
    std::vector<Object*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Object*>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Object*> m_items;
};

}  // namespace engine
