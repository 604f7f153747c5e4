/*
 * Implements object identity and lifetime: construction draws a fresh id, and the last release
 * deletes the object, whose destructor tells the script engine if a script ever saw it.
 */
#include "engine/base/Object.h"

#include <atomic>
#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/script/ScriptEngine.h"

namespace engine {
namespace {
std::atomic<uint32_t> g_nextObjectId{1};  // records may be made on worker threads
}

Object::Object() : m_objectId(g_nextObjectId++) {}

Object::Object(const Object&) : m_objectId(g_nextObjectId++) {}

// Copies nothing, so the target keeps its own id, count and script reference.
Object& Object::operator=(const Object&) {
    return *this;
}

Object::~Object() {
    if (m_scriptReference != 0) {
        if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptObjectByObject(this);
    }
}

void Object::release() {
    assert(m_referenceCount > 0 && "release of a freed object");
    if (--m_referenceCount == 0) delete this;
}

Object* Object::autorelease() {
    // Adds no reference: the pool takes over one the caller already holds.
    AutoreleasePool::shared().add(this);
    return this;
}

}  // namespace engine
