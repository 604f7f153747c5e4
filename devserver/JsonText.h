#pragma once
#include <json/json.h>

#include <string>

namespace devserver {

// Parses one JSON document: nothing may follow it and no key may repeat. Input nested deeper than the parser
// allows is refused like any other bad input (the parser signals it by throwing). False with the reason.
bool parseJson(const std::string& text, Json::Value* value, std::string* error);

// The compact one-line form.
std::string compactJson(const Json::Value& value);

}  // namespace devserver
