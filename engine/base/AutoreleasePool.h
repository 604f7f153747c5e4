#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Object;

// Holds one pending release per autorelease call. The director drains it at the end of every frame; tests that
// run no frames may drain it themselves.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void add(Object* object) { m_objects.push_back(object); }
    // Releases every pending object, including ones autoreleased by destructors that run during the drain.
    void drain();
    bool contains(const Object* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Object*> m_objects;
};

}  // namespace engine
