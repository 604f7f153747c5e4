/*
 * Turns one JSON request object into typed values while remembering a single error. The typed
 * reads look their key up through find, which records a missing one, then check the kind and
 * return zero or an empty value when it does not fit. Callers can read everything first, but must
 * check ok() before using the values, because a zero may stand for a failure.
 */
#include "devserver/FieldReader.h"

#include <cmath>

namespace devserver {

FieldReader::FieldReader(const Json::Value& object, std::string where) : value_(object), where_(std::move(where)) {
    if (!value_.isObject()) error_ = (where_.empty() ? std::string("body") : where_) + " is not a JSON object";
}

bool FieldReader::has(const char* key) const {
    return value_.isObject() && value_.isMember(key);
}

void FieldReader::fail(const char* key, const char* what) {
    if (!error_.empty()) return;
    // With where_ "role" and key "life" the message names "role.life"; at the top level it names
    // just "life".
    error_ = "\"" + where_ + (where_.empty() ? "" : ".") + key + "\" " + what;
}

const Json::Value* FieldReader::find(const char* key) {
    // JsonCpp raises an error when asked for a member of an array or a string. The constructor has
    // already recorded that case, so nullptr is enough here.
    if (!value_.isObject()) return nullptr;
    const Json::Value* v = value_.find(key, key + std::char_traits<char>::length(key));
    if (!v) fail(key, "is missing");
    return v;
}

int32_t FieldReader::int32(const char* key) {
    const Json::Value* v = find(key);
    if (!v) return 0;
    // JsonCpp also accepts a real with a whole value in range, so 3.0 passes and 3.5 is refused.
    if (!v->isInt()) {
        fail(key, "must be a 32-bit integer");
        return 0;
    }
    return v->asInt();
}

int64_t FieldReader::int64(const char* key) {
    const Json::Value* v = find(key);
    if (!v) return 0;
    if (!v->isInt64()) {
        fail(key, "must be a 64-bit integer");
        return 0;
    }
    return v->asInt64();
}

double FieldReader::number(const char* key) {
    const Json::Value* v = find(key);
    if (!v) return 0;
    if (!v->isNumeric() || !std::isfinite(v->asDouble())) {
        fail(key, "must be a number");
        return 0;
    }
    return v->asDouble();
}

std::string FieldReader::string(const char* key) {
    const Json::Value* v = find(key);
    if (!v) return {};
    if (!v->isString()) {
        fail(key, "must be a string");
        return {};
    }
    return v->asString();
}

// The nested reader starts without an error when the key is missing or wrong, since this reader
// holds the failure. Both must be checked, or the nested one absorbed.
FieldReader FieldReader::object(const char* key) {
    std::string where = where_.empty() ? key : where_ + "." + key;
    const Json::Value* v = find(key);
    if (!v) return FieldReader(Json::Value(Json::objectValue), where);
    if (!v->isObject()) fail(key, "must be an object");
    return FieldReader(v->isObject() ? *v : Json::Value(Json::objectValue), where);
}

std::vector<int64_t> FieldReader::intList(const char* key) {
    std::vector<int64_t> out;
    const Json::Value* v = find(key);
    if (!v || v->isNull()) return out;
    if (!v->isArray()) {
        fail(key, "must be an array or null");
        return out;
    }
    for (const Json::Value& e : *v) {
        if (!e.isInt64()) {
            fail(key, "must hold integers only");
            // One bad element drops the whole list, so no caller works on part of it.
            return {};
        }
        out.push_back(e.asInt64());
    }
    return out;
}

std::vector<Json::Value> FieldReader::objectList(const char* key) {
    std::vector<Json::Value> out;
    const Json::Value* v = find(key);
    if (!v || v->isNull()) return out;
    if (!v->isArray()) {
        fail(key, "must be an array or null");
        return out;
    }
    for (const Json::Value& e : *v) {
        if (!e.isObject()) {
            fail(key, "must hold objects only");
            return {};
        }
        out.push_back(e);
    }
    return out;
}

void FieldReader::fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

void FieldReader::absorb(const FieldReader& nested) {
    if (error_.empty()) error_ = nested.error_;
}

}  // namespace devserver
