#pragma once
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

// Reads the keys of one request object with the kinds the wire fixes. The first missing key or wrong kind is kept
// as the error, so an action can read all its fields and then check once.
class FieldReader {
public:
    explicit FieldReader(const Json::Value& object, std::string where = "");

    int32_t int32(const char* key);
    int64_t int64(const char* key);
    double number(const char* key);
    std::string string(const char* key);
    // A nested record; an empty object when the key is missing or not an object (the error is set).
    FieldReader object(const char* key);
    // Collections go out as null when empty, so null reads as an empty list; a missing key is still an error.
    std::vector<int64_t> intList(const char* key);
    std::vector<Json::Value> objectList(const char* key);

    bool has(const char* key) const;
    const Json::Value& value() const { return value_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Records an error of the caller's own checks (kept only when no earlier error exists).
    void fail(const std::string& message);
    // Takes over the first error of a nested reader.
    void absorb(const FieldReader& nested);

private:
    const Json::Value* find(const char* key);
    void fail(const char* key, const char* what);

    Json::Value value_;
    std::string where_;
    std::string error_;
};

}  // namespace devserver
