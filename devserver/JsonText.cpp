/*
 * Wraps the shared JSON reader and jsoncpp's writer with the devserver's fixed choices: comments
 * are accepted, text after the value and repeated keys are not.
 */
#include "devserver/JsonText.h"

#include "util/JsonReader.h"

namespace devserver {

bool parseJson(const std::string& text, Json::Value* value, std::string* error) {
    return ::parseJson(text, value, error,
                       JsonSyntax{.comments = true, .textAfterValue = false, .repeatedKeys = false});
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace devserver
