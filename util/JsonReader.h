#pragma once
#include <json/value.h>

#include <string>
#include <string_view>

// What a JSON reader accepts beyond plain JSON.
struct JsonSyntax {
    bool comments = false;        // /* */ and // comments between tokens
    bool textAfterValue = false;  // anything after the first value is ignored
    bool repeatedKeys = true;     // a repeated key keeps its last value
};

// Plain JSON: no comments, nothing but white space after the value.
inline constexpr JsonSyntax kStrictJson{};
// jsoncpp's own defaults, which the data files have always been read with.
inline constexpr JsonSyntax kLenientJson{true, true, true};

// Parses text as one JSON document. Every JSON read goes through here: jsoncpp throws on input nested deeper than
// its limit (1,000 levels), and that input is refused like any other text that does not parse. On failure *value
// is null and *error, when given, holds the reason.
bool parseJson(std::string_view text, Json::Value* value, std::string* error = nullptr,
               JsonSyntax syntax = kStrictJson);
