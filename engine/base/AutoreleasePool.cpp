#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace engine {

// Never destroyed: objects still pending when the process exits are neither released while the other statics are
// torn down nor lost (they stay reachable, so a leak check does not count them).
AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::drain() {
    while (!m_objects.empty()) {
        std::vector<Object*> batch;
        batch.swap(m_objects);
        for (Object* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
