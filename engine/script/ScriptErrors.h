#pragma once
#include <functional>
#include <string>

namespace engine {

// Where a failed script call ends up: always in the log as "[LUA ERROR] " + message (the message carries the
// Lua traceback), and with the listener when one is set (the desktop player shows it on screen). One listener per
// process; it runs on the main thread, right after the failed call.
class ScriptErrors {
public:
    using Listener = std::function<void(const std::string& message)>;
    // Returns the previous listener so a caller can restore it.
    static Listener setListener(Listener listener);
    static void report(const std::string& message);
};

}  // namespace engine
