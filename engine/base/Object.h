#pragma once
#include <cstdint>
#include <utility>

namespace engine {

// Base of every engine and host object: reference counted. A new object starts with one reference held by its
// creator; static create functions hand that reference to the autorelease pool, which drops it at the end of the
// frame, so an object nobody retained by then is freed.
class Object {
public:
    Object();
    // Copies take the value, never the count or the script identity: a copy is a new object.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    void retain() { ++m_referenceCount; }
    void release();
    Object* autorelease();
    unsigned retainCount() const { return m_referenceCount; }

    // Called every frame once the object is scheduled for updates (Scheduler::scheduleUpdateForTarget).
    virtual void update(float dt) {}

    // A number unique among live and past objects of this process.
    uint32_t objectId() const { return m_objectId; }

    // Set by the script engine when it pushes this object into a script runtime, so the destructor knows to tell
    // it (most objects are never seen by a script and pay nothing).
    int scriptReference() const { return m_scriptReference; }
    void setScriptReference(int reference) { m_scriptReference = reference; }

private:
    unsigned m_referenceCount = 1;
    uint32_t m_objectId;
    int m_scriptReference = 0;
};

// Owning handle for C++ holders: retains on copy, releases on destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_object(object) {  // NOLINT: implicit by design
        if (m_object) m_object->retain();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~Ref() { reset(); }
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    void reset() {
        if (m_object) std::exchange(m_object, nullptr)->release();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const Ref& other) const { return m_object == other.m_object; }

private:
    T* m_object = nullptr;
};

// Builds a T with new and, when init() succeeds, autoreleases it; otherwise frees it and returns null. The common
// body of every static create function.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
