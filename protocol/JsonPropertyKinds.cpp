/*
 * Moves values between JSON and a member known just by its address and a kind number. The public
 * functions switch on the kind to choose a C++ type, cast the address to it and pass it to the
 * read or write for that type; sequences do so a second time for the element kind. The casts are
 * unchecked, so a kind that differs from the member's real type corrupts memory instead of
 * failing. A value that does not fit ends as a default plus a log line, and no state is kept
 * between calls.
 */
#include "protocol/JsonPropertyKinds.h"

#include <cfloat>
#include <cstdint>
#include <list>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "protocol/CJsonObjectBase.h"

namespace json_kinds {

namespace {

// Gives reportMisfit the word for its log line. Vector and list share "array" because JSON has one
// sequence type, and an unknown kind still gets a word, so the result is not null.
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

// Both powers of two are exact as doubles. The largest int64, 9223372036854775807, is not and
// would round up to 2^63, so the range tests compare with "less than" these bounds rather than "at
// most" the maximum.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// Conversions that cannot fail: each reader first checks that the JSON value can become a T, so jsoncpp's
// throwing accessors are only reached with values they accept. A null value reads as T's default.
bool read(const Json::Value& v, bool& out) {
    // Numbers count as truth values: 0 reads as false and 2 as true. Text such as "true" is a
    // misfit.
    if (!v.isNull() && !v.isBool() && !v.isNumeric()) return false;
    out = v.asBool();
    return true;
}
bool read(const Json::Value& v, int32_t& out) {
    // A fraction within range is accepted and loses its decimals, so 3.7 reads as 3, while
    // 3000000000 is beyond 32 bits and is refused.
    if (!v.isConvertibleTo(Json::intValue)) return false;
    out = v.asInt();
    return true;
}
bool read(const Json::Value& v, uint32_t& out) {
    // Here 3000000000 fits, and -1 is refused rather than wrapped to a large positive number.
    if (!v.isConvertibleTo(Json::uintValue)) return false;
    out = v.asUInt();
    return true;
}
bool read(const Json::Value& v, std::string& out) {
    // Numbers and booleans are turned into text, so 12 reads as "12"; arrays and objects are
    // refused.
    if (!v.isConvertibleTo(Json::stringValue)) return false;
    out = v.asString();
    return true;
}
bool read(const Json::Value& v, int64_t& out) {
    // Takes the numbers that are not a whole int64: 2.9 becomes 2 and -2.9 becomes -2. Converting
    // a double outside the target range is undefined, so the range is tested before the cast, and
    // the negated test also turns NaN away.
    if (v.isDouble() && !v.isInt64()) {
        double d = v.asDouble();
        if (!(d >= -kTwoPow63 && d < kTwoPow63)) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    // Whole numbers within range, booleans and null pass here; text, arrays and objects are
    // refused before asInt64 could throw on them.
    if (!v.isNull() && !v.isBool() && !v.isInt64()) return false;
    out = v.asInt64();
    return true;
}
bool read(const Json::Value& v, uint64_t& out) {
    // Works like the signed reader with 0 as the lower bound, so -1 and also -0.5 are refused,
    // although cutting the decimals of -0.5 would give 0.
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
    // Reads at double width first, because narrowing a value beyond the float range is undefined.
    // For example 1e39 is a valid double but exceeds FLT_MAX, about 3.4e38, and counts as a
    // misfit.
    double wide = 0;
    if (!read(v, wide) || wide > FLT_MAX || wide < -FLT_MAX) return false;  // beyond a float there is no value
    out = static_cast<float>(wide);
    return true;
}

// The 64-bit types are cast to jsoncpp's own names because int64_t can be a different type of the
// same width on some platforms, which would leave the choice of constructor ambiguous. A float is
// widened without change, so 0.1f becomes about 0.10000000149.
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
    // The conversion goes into a local that is assigned in each case, so an absent key resets the
    // member as well. The default meant here is T's own (0, false or empty text), not a value the
    // member held before.
    T converted{};
    if (v && !read(*v, converted)) {
        reportMisfit(key, kind);
        converted = T{};
    }
    member = std::move(converted);
}

// Starts from null and appends, so an empty collection is written as null.
template <class Sequence>
Json::Value writeSequence(const void* address) {
    Json::Value array;
    for (const auto& element : *static_cast<const Sequence*>(address)) array.append(write(element));
    return array;
}

// Taking the container as a template lets one switch serve both vector and list. The element kind
// must name the exact element type, since writeSequence casts the address to that container.
template <template <class...> class Sequence>
Json::Value writeScalars(int elementKind, const void* address) {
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
    // The sequence is not emptied first, so reading twice into the same member leaves the elements
    // of both readings in it.
    auto& sequence = *static_cast<Sequence*>(address);
    bool misfit = false;
    // jsoncpp also iterates over the values of an object, and finds nothing to visit in null or a
    // scalar. The caller therefore has to make sure that this is an array.
    for (const Json::Value& element : array) {
        typename Sequence::value_type converted{};
        // A misfit keeps its place so that later elements keep their index: [1, "x", 3] read as
        // int gives 1, 0, 3. A null element becomes the default without counting as a misfit.
        if (!read(element, converted)) {
            misfit = true;
            converted = {};
        }
        sequence.push_back(std::move(converted));
    }
    // The "[]" suffix tells a bad element from a bad value of the key itself, and one line covers
    // the whole array however many elements misfit.
    if (misfit) reportMisfit(key + "[]", elementKind);
    return true;
}

// Misfitting elements still give true; false is kept for an element kind without a case here, and
// then the sequence is left untouched.
template <template <class...> class Sequence>
bool readScalars(const std::string& key, const Json::Value& array, void* address, int elementKind) {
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

}  // namespace

// Relies on the numbering of the kinds: those from KindBool to KindFloat must be the scalars, so a
// new scalar kind belongs inside that range and a new collection kind outside it.
bool isScalarKind(int kind) {
    return kind >= KindBool && kind <= KindFloat;
}

bool isCollectionKind(int kind) {
    return kind == KindVector || kind == KindList;
}

void reportMisfit(const std::string& key, int kind) {
    engine::log("json: the value of \"%s\" is not a %s; the member keeps its default", key.c_str(), kindName(kind));
}

// A kind without a case leaves the member as it was and logs nothing, unlike an absent key, which
// resets it.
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

// An unknown kind is written as JSON null, while writeScalars answers an unknown element kind with
// an empty string.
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

// A kind other than KindVector is treated as a list, so callers should pass just what
// isCollectionKind accepts; a vector accessed as a list would be read through the wrong memory
// layout.
bool readScalarSequence(const std::string& key, int kind, const Json::Value& array, void* address, int elementKind) {
    return kind == KindVector ? readScalars<std::vector>(key, array, address, elementKind)
                              : readScalars<std::list>(key, array, address, elementKind);
}

Json::Value writeScalarSequence(int kind, int elementKind, const void* address) {
    return kind == KindVector ? writeScalars<std::vector>(elementKind, address)
                              : writeScalars<std::list>(elementKind, address);
}

}  // namespace json_kinds
