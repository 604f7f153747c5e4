#include "protocol/CJsonObjectBase.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cfloat>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"

void deleteJsonObject(CJsonObjectBase* object) {
    delete object;
}

namespace {

const char* kindName(int kind) {
    switch (kind) {
        case KindBool:
            return "bool";
        case KindInt:
            return "int";
        case KindUInt:
            return "unsigned int";
        case KindString:
            return "string";
        case KindInt64:
            return "int64";
        case KindUInt64:
            return "uint64";
        case KindDouble:
            return "double";
        case KindFloat:
            return "float";
        case KindObject:
            return "object";
        case KindVector:
        case KindList:
            return "array";
        default:
            return "value";
    }
}

void reportMisfit(const std::string& key, int kind) {
    engine::log("json: the value of \"%s\" is not a %s; the member keeps its default", key.c_str(), kindName(kind));
}

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// Conversions that cannot fail: each reader first checks that the JSON value can become a T, so jsoncpp's
// throwing accessors are only reached with values they accept. A null value reads as T's default.
bool read(const Json::Value& v, bool& out) {
    if (!v.isNull() && !v.isBool() && !v.isNumeric()) return false;
    out = v.asBool();
    return true;
}
bool read(const Json::Value& v, int32_t& out) {
    if (!v.isConvertibleTo(Json::intValue)) return false;
    out = v.asInt();
    return true;
}
bool read(const Json::Value& v, uint32_t& out) {
    if (!v.isConvertibleTo(Json::uintValue)) return false;
    out = v.asUInt();
    return true;
}
bool read(const Json::Value& v, std::string& out) {
    if (!v.isConvertibleTo(Json::stringValue)) return false;
    out = v.asString();
    return true;
}
bool read(const Json::Value& v, int64_t& out) {
    if (v.isDouble() && !v.isInt64()) {
        double d = v.asDouble();
        if (!(d >= -kTwoPow63 && d < kTwoPow63)) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    if (!v.isNull() && !v.isBool() && !v.isInt64()) return false;
    out = v.asInt64();
    return true;
}
bool read(const Json::Value& v, uint64_t& out) {
    if (v.isDouble() && !v.isUInt64()) {
        double d = v.asDouble();
        if (!(d >= 0 && d < kTwoPow64)) return false;
        out = static_cast<uint64_t>(d);
        return true;
    }
    if (!v.isNull() && !v.isBool() && !v.isUInt64()) return false;
    out = v.asUInt64();
    return true;
}
bool read(const Json::Value& v, double& out) {
    if (!v.isNull() && !v.isBool() && !v.isNumeric()) return false;
    out = v.asDouble();
    return true;
}
bool read(const Json::Value& v, float& out) {
    double wide = 0;
    if (!read(v, wide) || wide > FLT_MAX || wide < -FLT_MAX) return false;  // beyond a float there is no value
    out = static_cast<float>(wide);
    return true;
}

template <class T>
Json::Value write(const T& value) {
    if constexpr (std::is_same_v<T, int64_t>) {
        return Json::Value(Json::Int64(value));
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return Json::Value(Json::UInt64(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return Json::Value(static_cast<double>(value));
    } else {
        return Json::Value(value);
    }
}

// Reads a scalar member; a value of the wrong type leaves T's default and is reported under key.
template <class T>
void readMember(const std::string& key, const Json::Value* v, void* address, int kind) {
    T& member = *static_cast<T*>(address);
    T converted{};
    if (v && !read(*v, converted)) {
        reportMisfit(key, kind);
        converted = T{};
    }
    member = std::move(converted);
}

void readScalar(const std::string& key, int kind, const Json::Value* v, void* address) {
    switch (kind) {
        case KindBool:
            readMember<bool>(key, v, address, kind);
            break;
        case KindInt:
            readMember<int32_t>(key, v, address, kind);
            break;
        case KindUInt:
            readMember<uint32_t>(key, v, address, kind);
            break;
        case KindString:
            readMember<std::string>(key, v, address, kind);
            break;
        case KindInt64:
            readMember<int64_t>(key, v, address, kind);
            break;
        case KindUInt64:
            readMember<uint64_t>(key, v, address, kind);
            break;
        case KindDouble:
            readMember<double>(key, v, address, kind);
            break;
        case KindFloat:
            readMember<float>(key, v, address, kind);
            break;
        default:
            break;
    }
}

Json::Value writeScalar(int kind, const void* address) {
    switch (kind) {
        case KindBool:
            return write(*static_cast<const bool*>(address));
        case KindInt:
            return write(*static_cast<const int32_t*>(address));
        case KindUInt:
            return write(*static_cast<const uint32_t*>(address));
        case KindString:
            return write(*static_cast<const std::string*>(address));
        case KindInt64:
            return write(*static_cast<const int64_t*>(address));
        case KindUInt64:
            return write(*static_cast<const uint64_t*>(address));
        case KindDouble:
            return write(*static_cast<const double*>(address));
        case KindFloat:
            return write(*static_cast<const float*>(address));
        default:
            return Json::Value();
    }
}

// Starts from null and appends, so an empty collection is written as null.
template <class Sequence>
Json::Value writeSequence(const void* address) {
    Json::Value array;
    for (const auto& element : *static_cast<const Sequence*>(address)) array.append(write(element));
    return array;
}

template <template <class...> class Sequence>
Json::Value writeScalarSequence(int elementKind, const void* address) {
    switch (elementKind) {
        case KindInt:
            return writeSequence<Sequence<int32_t>>(address);
        case KindUInt:
            return writeSequence<Sequence<uint32_t>>(address);
        case KindString:
            return writeSequence<Sequence<std::string>>(address);
        case KindInt64:
            return writeSequence<Sequence<int64_t>>(address);
        case KindUInt64:
            return writeSequence<Sequence<uint64_t>>(address);
        case KindDouble:
            return writeSequence<Sequence<double>>(address);
        case KindFloat:
            return writeSequence<Sequence<float>>(address);
        default:
            return Json::Value("");  // a sequence of bool and unknown element kinds are not mapped
    }
}

// Appends every element of array; an element of the wrong type is appended as the default and reported once.
template <class Sequence>
bool readSequence(const std::string& key, const Json::Value& array, void* address, int elementKind) {
    auto& sequence = *static_cast<Sequence*>(address);
    bool misfit = false;
    for (const Json::Value& element : array) {
        typename Sequence::value_type converted{};
        if (!read(element, converted)) {
            misfit = true;
            converted = {};
        }
        sequence.push_back(std::move(converted));
    }
    if (misfit) reportMisfit(key + "[]", elementKind);
    return true;
}

template <template <class...> class Sequence>
bool readScalarSequence(const std::string& key, const Json::Value& array, void* address, int elementKind) {
    switch (elementKind) {
        case KindInt:
            return readSequence<Sequence<int32_t>>(key, array, address, elementKind);
        case KindUInt:
            return readSequence<Sequence<uint32_t>>(key, array, address, elementKind);
        case KindString:
            return readSequence<Sequence<std::string>>(key, array, address, elementKind);
        case KindInt64:
            return readSequence<Sequence<int64_t>>(key, array, address, elementKind);
        case KindUInt64:
            return readSequence<Sequence<uint64_t>>(key, array, address, elementKind);
        case KindDouble:
            return readSequence<Sequence<double>>(key, array, address, elementKind);
        case KindFloat:
            return readSequence<Sequence<float>>(key, array, address, elementKind);
        default:
            return false;
    }
}

bool isScalarKind(int kind) {
    return kind >= KindBool && kind <= KindFloat;
}

bool isCollectionKind(int kind) {
    return kind == KindVector || kind == KindList;
}

}  // namespace

CJsonObjectBase::CJsonObjectBase(const CJsonObjectBase& other)
    : m_names(other.m_names), m_kinds(other.m_kinds), m_elementKinds(other.m_elementKinds) {
    // Every address lies inside the source object; the same offset from this object is the copy's member.
    const char* sourceBase = reinterpret_cast<const char*>(&other);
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
    thread_local std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowComments"] = false;
        builder["failIfExtra"] = true;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
    return DoDeSerialize(value);
}

Json::Value CJsonObjectBase::DoSerialize() const {
    Json::Value result;
    for (size_t i = 0; i < m_names.size(); ++i) {
        int kind = m_kinds[i];
        const void* address = m_addresses[i];
        if (isScalarKind(kind)) {
            result[m_names[i]] = writeScalar(kind, address);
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
        const Json::Value* member = value.isObject() ? value.find(name.data(), name.data() + name.size()) : nullptr;
        if (isScalarKind(kind)) {
            readScalar(name, kind, member, m_addresses[i]);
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
        Json::Value array;
        static_cast<const JsonObjectCollection*>(collection)->forEachElement([&](const CJsonObjectBase* element) {
            array.append(element ? element->DoSerialize() : Json::Value());
        });
        return array;
    }
    return kind == KindVector ? writeScalarSequence<std::vector>(elementKind, collection)
                              : writeScalarSequence<std::list>(elementKind, collection);
}

bool CJsonObjectBase::DoArrayDeSerialize(const std::string& key, void* collection, const Json::Value& value,
                                         CEnumJsonTypeMap kind, CEnumJsonTypeMap elementKind) {
    if (elementKind == KindBool) return true;  // not a mapped combination: skipped on input
    if (!value.isArray()) return false;
    if (elementKind == KindObject) {
        return DoObjArrayDeSerialize(key, static_cast<JsonObjectCollection*>(collection), value);
    }
    return kind == KindVector ? readScalarSequence<std::vector>(key, value, collection, elementKind)
                              : readScalarSequence<std::list>(key, value, collection, elementKind);
}

bool CJsonObjectBase::DoObjArrayDeSerialize(const std::string& key, JsonObjectCollection* collection,
                                            const Json::Value& value) {
    if (!value.isArray()) return false;
    bool misfit = false;
    for (const Json::Value& element : value) {
        if (!element.isNull() && !element.isObject()) {
            misfit = true;  // not a record: nothing to append
            continue;
        }
        CJsonObjectBase* object = GenerateJsonObjForDeSerialize(key);
        if (!object) {
            engine::log("json: \"%s\" has no element class; its elements are skipped", key.c_str());
            return true;
        }
        object->DoDeSerialize(element);
        if (!collection->adopt(object)) misfit = true;
    }
    if (misfit) reportMisfit(key + "[]", KindObject);
    return true;
}
