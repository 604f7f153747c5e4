/*
 * Keeps a vector of raw pointers in step with the reference counts of the objects behind them:
 * each stored entry stands for one retain, given back when the entry goes. Lookups compare
 * pointers, not contents, and the removals by object and of the last entry both end in
 * removeObjectAtIndex.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <climits>

namespace engine {

Array* Array::create() {
    return createAutoreleased<Array>();
}

Array* Array::createWithCapacity(unsigned capacity) {
    Array* array = create();
    array->m_items.reserve(capacity);
    return array;
}

// Copying the vector copies only pointers, so each entry needs a retain of its own to match the
// release made when this copy is emptied.
Array::Array(const Array& other) : Object(other), m_items(other.m_items) {
    for (Object* object : m_items) object->retain();
}

Array::~Array() {
    removeAllObjects();
}

bool Array::containsObject(const Object* object) const {
    return indexOfObject(object) != UINT_MAX;
}

unsigned Array::indexOfObject(const Object* object) const {
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? UINT_MAX : static_cast<unsigned>(it - m_items.begin());
}

void Array::addObject(Object* object) {
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::insertObject(Object* object, unsigned index) {
    if (!object) return;
    object->retain();
    // An index past the end is clamped, so inserting at 10 in an array of 3 appends.
    m_items.insert(m_items.begin() + std::min<size_t>(index, m_items.size()), object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    for (Object* object : other->m_items) addObject(object);
}

// Drops the first match only; an object added twice stays in once.
void Array::removeObject(Object* object) {
    unsigned index = indexOfObject(object);
    if (index != UINT_MAX) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(unsigned index) {
    if (index >= m_items.size()) return;
    Object* object = m_items[index];
    // The entry goes before the release, which may delete the object and run a destructor that
    // looks at this array.
    m_items.erase(m_items.begin() + index);
    object->release();
}

void Array::removeLastObject() {
    // The empty check matters because count() is unsigned: 0 - 1 would wrap to UINT_MAX.
    if (!m_items.empty()) removeObjectAtIndex(count() - 1);
}

void Array::removeAllObjects() {
    std::vector<Object*> items;
    items.swap(m_items);  // releases may run destructors that look at this array
    for (Object* object : items) object->release();
}

void Array::exchangeObjectAtIndex(unsigned first, unsigned second) {
    if (first < m_items.size() && second < m_items.size()) std::swap(m_items[first], m_items[second]);
}

}  // namespace engine
