#pragma once
#include <json/value.h>

#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/JsonObjectCollection.h"

// How a registered member is typed and written. The values are fixed: other code stores and compares them.
enum CEnumJsonTypeMap {
    KindBool = 1,
    KindInt = 2,
    KindUInt = 3,
    KindString = 4,
    KindInt64 = 5,
    KindUInt64 = 6,
    KindDouble = 7,
    KindFloat = 8,
    KindObject = 9,
    KindSpecialArray = 10,
    KindVector = 11,
    KindList = 12,
};

// Base of every class that travels as JSON. A class registers its members once (key, kind, address and, for
// collections, the element kind); writing and filling walk that table, so no message class holds JSON code.
//
// A JSON value of the wrong type for a member never throws and never stops the program: the member gets its
// default, the rest of the object is filled, and one log line names the key.
class CJsonObjectBase {
public:
    CJsonObjectBase() = default;
    // A copy's table points at the copy's own members (same keys and kinds), so it stays valid without the source.
    CJsonObjectBase(const CJsonObjectBase& other);
    // The table describes this object's members whatever is assigned to them, so it is kept.
    CJsonObjectBase& operator=(const CJsonObjectBase&) { return *this; }
    virtual ~CJsonObjectBase() = default;

    // Registers every property of the class, in a fixed order; called once, from the constructor.
    virtual void SetPropertys() = 0;
    // The value written for a property of kind KindSpecialArray; the base writes "".
    virtual Json::Value DoSpecialArraySerialize(const std::string& name) const;
    // A new, empty element for the object collection registered under name, or null when name has none.
    virtual CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name);

    // Compact JSON (keys in byte order) followed by one line feed.
    std::string Serialize() const;
    // False, leaving the object as it was, when text is not JSON; otherwise fills the object and returns true.
    bool DeSerialize(const std::string& text);

    Json::Value DoSerialize() const;
    bool DoDeSerialize(const Json::Value& value);

protected:
    // Appends one entry to the table. The member's C++ type must fit the kind (a misfit is a programming error:
    // it is logged and not registered).
    template <class Member>
    void RegisterProperty(const std::string& name, CEnumJsonTypeMap kind, Member* address,
                          CEnumJsonTypeMap elementKind = KindInt);

    Json::Value DoArraySerialize(const void* collection, CEnumJsonTypeMap kind, CEnumJsonTypeMap elementKind) const;
    bool DoArrayDeSerialize(const std::string& key, void* collection, const Json::Value& value, CEnumJsonTypeMap kind,
                            CEnumJsonTypeMap elementKind);
    bool DoObjArrayDeSerialize(const std::string& key, JsonObjectCollection* collection, const Json::Value& value);

private:
    template <class Member>
    static constexpr bool fits(CEnumJsonTypeMap kind, CEnumJsonTypeMap elementKind);
    template <class Element>
    static constexpr bool elementFits(CEnumJsonTypeMap elementKind);
    void addEntry(const std::string& name, CEnumJsonTypeMap kind, void* address, CEnumJsonTypeMap elementKind,
                  bool fitting);

    std::vector<std::string> m_names;
    std::vector<void*> m_addresses;
    std::vector<CEnumJsonTypeMap> m_kinds;
    std::vector<CEnumJsonTypeMap> m_elementKinds;
};

namespace json_mapping_detail {
template <class T>
struct SequenceOf {
    static constexpr int kind = 0;
};
template <class E>
struct SequenceOf<std::vector<E>> {
    static constexpr int kind = KindVector;
    using Element = E;
};
template <class E>
struct SequenceOf<std::list<E>> {
    static constexpr int kind = KindList;
    using Element = E;
};
template <class T>
struct SequenceOf<OwningJsonObjects<T, std::vector<T*>>> {
    static constexpr int kind = KindVector;
    using Element = T*;
};
template <class T>
struct SequenceOf<OwningJsonObjects<T, std::list<T*>>> {
    static constexpr int kind = KindList;
    using Element = T*;
};
}  // namespace json_mapping_detail

template <class Element>
constexpr bool CJsonObjectBase::elementFits(CEnumJsonTypeMap elementKind) {
    switch (elementKind) {
        case KindBool:
            return std::is_same_v<Element, bool>;
        case KindInt:
            return std::is_same_v<Element, int32_t>;
        case KindUInt:
            return std::is_same_v<Element, uint32_t>;
        case KindString:
            return std::is_same_v<Element, std::string>;
        case KindInt64:
            return std::is_same_v<Element, int64_t>;
        case KindUInt64:
            return std::is_same_v<Element, uint64_t>;
        case KindDouble:
            return std::is_same_v<Element, double>;
        case KindFloat:
            return std::is_same_v<Element, float>;
        case KindObject:
            return std::is_pointer_v<Element> && std::is_base_of_v<CJsonObjectBase, std::remove_pointer_t<Element>>;
        default:
            return true;  // written as "" and never read: the member is not touched
    }
}

template <class Member>
constexpr bool CJsonObjectBase::fits(CEnumJsonTypeMap kind, CEnumJsonTypeMap elementKind) {
    using Sequence = json_mapping_detail::SequenceOf<Member>;
    switch (kind) {
        case KindBool:
            return std::is_same_v<Member, bool>;
        case KindInt:
            return std::is_same_v<Member, int32_t>;
        case KindUInt:
            return std::is_same_v<Member, uint32_t>;
        case KindString:
            return std::is_same_v<Member, std::string>;
        case KindInt64:
            return std::is_same_v<Member, int64_t>;
        case KindUInt64:
            return std::is_same_v<Member, uint64_t>;
        case KindDouble:
            return std::is_same_v<Member, double>;
        case KindFloat:
            return std::is_same_v<Member, float>;
        case KindObject:
            return std::is_base_of_v<CJsonObjectBase, Member>;
        case KindVector:
        case KindList:
            if constexpr (Sequence::kind != 0) {
                // object elements need a collection that owns them; scalars a plain sequence
                constexpr bool owning = std::is_base_of_v<JsonObjectCollection, Member>;
                return Sequence::kind == kind && elementFits<typename Sequence::Element>(elementKind) &&
                       owning == (elementKind == KindObject);
            } else {
                return false;
            }
        default:
            return true;  // KindSpecialArray and unknown kinds: the mapping never reads the member
    }
}

template <class Member>
void CJsonObjectBase::RegisterProperty(const std::string& name, CEnumJsonTypeMap kind, Member* address,
                                       CEnumJsonTypeMap elementKind) {
    // Kept as the base the mapping works through, so that the untyped address converts back exactly.
    void* untyped;
    if constexpr (std::is_base_of_v<CJsonObjectBase, Member>) {
        untyped = static_cast<CJsonObjectBase*>(address);
    } else if constexpr (std::is_base_of_v<JsonObjectCollection, Member>) {
        untyped = static_cast<JsonObjectCollection*>(address);
    } else {
        untyped = static_cast<void*>(address);
    }
    addEntry(name, kind, untyped, elementKind, fits<Member>(kind, elementKind));
}
