#include "util/JsonReader.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace {

// One reader per syntax and thread: building one costs more than reading a small message.
Json::CharReader& readerFor(JsonSyntax syntax) {
    thread_local std::unique_ptr<Json::CharReader> readers[8];
    const int index = (syntax.comments ? 1 : 0) | (syntax.textAfterValue ? 2 : 0) | (syntax.repeatedKeys ? 4 : 0);
    std::unique_ptr<Json::CharReader>& reader = readers[index];
    if (!reader) {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowComments"] = syntax.comments;
        builder["failIfExtra"] = !syntax.textAfterValue;
        builder["rejectDupKeys"] = !syntax.repeatedKeys;
        reader.reset(builder.newCharReader());
    }
    return *reader;
}

}  // namespace

bool parseJson(std::string_view text, Json::Value* value, std::string* error, JsonSyntax syntax) {
    Json::Value parsed;
    std::string reason;
    bool ok = false;
    try {
        ok = readerFor(syntax).parse(text.data(), text.data() + text.size(), &parsed, &reason);
    } catch (const std::exception& e) {  // Json::Exception on deep nesting; its allocations may fail too
        reason = e.what();
    }
    *value = ok ? std::move(parsed) : Json::Value();
    if (error) *error = ok ? std::string() : reason;
    return ok;
}
