#pragma once
#include <functional>
#include <string>

namespace engine {

// The engine's log: one line per call, printf-style. Lines go to standard error unless a sink is set
// (tests capture lines through a sink; the Android build sends them to the system log).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
// Returns the previous sink so a caller can restore it.
LogSink setLogSink(LogSink sink);

}  // namespace engine
