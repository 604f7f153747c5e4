/*
 * Writes and fills objects from a table with a key, an address, a kind and an element kind per
 * registered member. Both directions walk it in order and branch on the kind: scalars go to
 * json_kinds, nested objects recurse, and collections go through the array methods. The addresses
 * are untyped, so the casts rely on the type check made at registration. Filling reports failure
 * only for text that does not parse; a wrong type inside the JSON does not stop it.
 */
#include "protocol/CJsonObjectBase.h"

#include <json/writer.h>

#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "protocol/JsonPropertyKinds.h"
#include "util/JsonReader.h"

using json_kinds::isCollectionKind;
using json_kinds::isScalarKind;
using json_kinds::reportMisfit;

// Defined where the class is complete, so the virtual destructor runs even for a caller that sees
// only a forward declaration.
void deleteJsonObject(CJsonObjectBase* object) {
    delete object;
}

CJsonObjectBase::CJsonObjectBase(const CJsonObjectBase& other)
    : m_names(other.m_names), m_kinds(other.m_kinds), m_elementKinds(other.m_elementKinds) {
    // Every address lies inside the source object; the same offset from this object is the copy's member.
    const char* sourceBase = reinterpret_cast<const char*>(&other);
    // A member 64 bytes into the source is entered as 64 bytes into this object. This holds only
    // for members stored inside the object itself, not for memory they point to. The derived
    // members are not constructed yet, so their addresses are computed but not read.
    char* base = reinterpret_cast<char*>(this);
    m_addresses.reserve(other.m_addresses.size());
    for (void* address : other.m_addresses) {
        m_addresses.push_back(base + (static_cast<const char*>(address) - sourceBase));
    }
}

Json::Value CJsonObjectBase::DoSpecialArraySerialize(const std::string&) const {
    return Json::Value("");
}

CJsonObjectBase* CJsonObjectBase::GenerateJsonObjForDeSerialize(const std::string&) {
    return nullptr;
}

void CJsonObjectBase::addEntry(const std::string& name, CEnumJsonTypeMap kind, void* address,
                               CEnumJsonTypeMap elementKind, bool fitting) {
    if (!fitting) {
        engine::log("json: the member registered as \"%s\" does not fit kind %d (elements %d); it is left out",
                    name.c_str(), kind, elementKind);
        return;
    }
    // The four lists are parallel: index i in each describes the same member, so they must grow
    // together.
    m_names.push_back(name);
    m_addresses.push_back(address);
    m_kinds.push_back(kind);
    m_elementKinds.push_back(elementKind);
}

std::string CJsonObjectBase::Serialize() const {
    // One writer per thread: building one costs more than writing a small message.
    thread_local std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    std::ostringstream out;
    writer->write(DoSerialize(), &out);
    out << '\n';
    return std::move(out).str();
}

bool CJsonObjectBase::DeSerialize(const std::string& text) {
    Json::Value value;
    // Parsing finishes before any member is touched, which is what leaves the object unchanged on
    // bad text.
    if (!parseJson(text, &value)) return false;
    return DoDeSerialize(value);
}

Json::Value CJsonObjectBase::DoSerialize() const {
    // Starts as null and becomes an object with the first key, so a class with no registered
    // members is written as null, not {}.
    Json::Value result;
    for (size_t i = 0; i < m_names.size(); ++i) {
        int kind = m_kinds[i];
        const void* address = m_addresses[i];
        if (isScalarKind(kind)) {
            result[m_names[i]] = json_kinds::writeScalar(kind, address);
        } else if (kind == KindObject) {
            result[m_names[i]] = static_cast<const CJsonObjectBase*>(address)->DoSerialize();
        } else if (kind == KindSpecialArray) {
            result[m_names[i]] = DoSpecialArraySerialize(m_names[i]);
        } else if (isCollectionKind(kind)) {
            result[m_names[i]] = DoArraySerialize(address, m_kinds[i], m_elementKinds[i]);
        }
    }
    return result;
}

bool CJsonObjectBase::DoDeSerialize(const Json::Value& value) {
    if (!value.isNull() && !value.isObject()) {
        engine::log("json: a %s cannot fill an object; it keeps its values", value.isArray() ? "list" : "plain value");
        return true;
    }
    for (size_t i = 0; i < m_names.size(); ++i) {
        const std::string& name = m_names[i];
        int kind = m_kinds[i];
        // Null both for an absent key and when the whole value is null. Scalars are still handed
        // to readScalar then, while nested objects and collections are skipped below.
        const Json::Value* member = value.isObject() ? value.find(name.data(), name.data() + name.size()) : nullptr;
        if (isScalarKind(kind)) {
            json_kinds::readScalar(name, kind, member, m_addresses[i]);
            continue;
        }
        if (!member || member->isNull()) continue;  // nested objects and collections stay as they are
        if (kind == KindObject) {
            if (member->isObject()) {
                static_cast<CJsonObjectBase*>(m_addresses[i])->DoDeSerialize(*member);
            } else {
                reportMisfit(name, kind);
            }
        } else if (isCollectionKind(kind)) {
            if (!DoArrayDeSerialize(name, m_addresses[i], *member, m_kinds[i], m_elementKinds[i]))
                reportMisfit(name, kind);
        }
    }
    return true;
}

Json::Value CJsonObjectBase::DoArraySerialize(const void* collection, CEnumJsonTypeMap kind,
                                              CEnumJsonTypeMap elementKind) const {
    if (elementKind == KindObject) {
        // An empty collection stays null, since the first append is what makes this an array. A
        // null element is written as null, which keeps the positions of the others.
        Json::Value array;
        // Valid because RegisterProperty stored the address as a JsonObjectCollection pointer; a
        // void pointer to the derived collection might not convert back correctly.
        static_cast<const JsonObjectCollection*>(collection)->forEachElement([&](const CJsonObjectBase* element) {
            array.append(element ? element->DoSerialize() : Json::Value());
        });
        return array;
    }
    return json_kinds::writeScalarSequence(kind, elementKind, collection);
}

bool CJsonObjectBase::DoArrayDeSerialize(const std::string& key, void* collection, const Json::Value& value,
                                         CEnumJsonTypeMap kind, CEnumJsonTypeMap elementKind) {
    if (elementKind == KindBool) return true;  // not a mapped combination: skipped on input
    // False makes DoDeSerialize log the misfit under this key and go on with the next member.
    if (!value.isArray()) return false;
    if (elementKind == KindObject) {
        return DoObjArrayDeSerialize(key, static_cast<JsonObjectCollection*>(collection), value);
    }
    return json_kinds::readScalarSequence(key, kind, value, collection, elementKind);
}

bool CJsonObjectBase::DoObjArrayDeSerialize(const std::string& key, JsonObjectCollection* collection,
                                            const Json::Value& value) {
    if (!value.isArray()) return false;
    bool misfit = false;
    for (const Json::Value& element : value) {
        // A null element passes and yields a new element filled from null: [{}, 5, null] offers
        // two elements to the collection and marks one misfit.
        if (!element.isNull() && !element.isObject()) {
            misfit = true;  // not a record: nothing to append
            continue;
        }
        CJsonObjectBase* object = GenerateJsonObjForDeSerialize(key);
        if (!object) {
            engine::log("json: \"%s\" has no element class; its elements are skipped", key.c_str());
            // True, so that the caller does not log a misfit on top of this line.
            return true;
        }
        object->DoDeSerialize(element);
        if (!collection->adopt(object)) misfit = true;
    }
    // Logged once after the loop, however many elements did not fit; the ones that did are kept.
    if (misfit) reportMisfit(key + "[]", KindObject);
    return true;
}
