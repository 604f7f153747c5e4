#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <utility>
#include <vector>

#include <type_traits>

class CJsonObjectBase;
// Defined with the mapping, where the class is complete.
void deleteJsonObject(CJsonObjectBase* object);

// A collection of mapped objects as the mapping sees it: it can walk the elements and take new ones, whatever the
// element class is.
class JsonObjectCollection {
public:
    virtual ~JsonObjectCollection() = default;
    virtual void forEachElement(const std::function<void(const CJsonObjectBase*)>& visit) const = 0;
    // Takes ownership; an element of another class than the collection's is deleted and refused.
    virtual bool adopt(CJsonObjectBase* element) = 0;
};

// A vector or list of pointers to T that owns its elements: they are deleted with the collection (null entries are
// skipped). It cannot be copied, so no element is ever owned twice.
template <class T, class Sequence>
class OwningJsonObjects : public JsonObjectCollection {
public:
    using value_type = T*;

    OwningJsonObjects() = default;
    OwningJsonObjects(const OwningJsonObjects&) = delete;
    OwningJsonObjects& operator=(const OwningJsonObjects&) = delete;
    OwningJsonObjects(OwningJsonObjects&& other) noexcept : m_items(std::exchange(other.m_items, {})) {}
    OwningJsonObjects& operator=(OwningJsonObjects&& other) noexcept {
        if (this != &other) {
            clear();
            m_items = std::exchange(other.m_items, {});
        }
        return *this;
    }
    ~OwningJsonObjects() override { clear(); }

    // Takes ownership of element.
    void push_back(T* element) { m_items.push_back(element); }
    void clear() {
        for (T* element : m_items) delete element;
        m_items.clear();
    }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    T* front() const { return m_items.front(); }
    T* back() const { return m_items.back(); }
    T* operator[](size_t index) const requires std::is_same_v<Sequence, std::vector<T*>> { return m_items[index]; }

    void forEachElement(const std::function<void(const CJsonObjectBase*)>& visit) const override {
        for (const T* element : m_items) visit(element);
    }
    bool adopt(CJsonObjectBase* element) override {
        T* typed = dynamic_cast<T*>(element);
        if (!typed) {
            deleteJsonObject(element);
            return false;
        }
        m_items.push_back(typed);
        return true;
    }

private:
    Sequence m_items;
};

template <class T>
using JsonObjectVector = OwningJsonObjects<T, std::vector<T*>>;
template <class T>
using JsonObjectList = OwningJsonObjects<T, std::list<T*>>;
