/*
 * Sends script errors to the log first and then to a single replaceable listener, kept in a
 * function-local static.
 */
#include "engine/script/ScriptErrors.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {
ScriptErrors::Listener& listener() {
    static ScriptErrors::Listener current;
    return current;
}
}  // namespace

ScriptErrors::Listener ScriptErrors::setListener(Listener next) {
    // Passing an empty Listener turns the callback off, since report tests it before calling.
    return std::exchange(listener(), std::move(next));
}

void ScriptErrors::report(const std::string& message) {
    engine::log("[LUA ERROR] %s", message.c_str());
    // a copy: the listener may replace itself
    if (Listener current = listener()) current(message);
}

}  // namespace engine
