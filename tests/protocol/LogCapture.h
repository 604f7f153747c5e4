/*
 * Swaps the engine's log sink for one that stores lines; the destructor restores the previous
 * sink, so nested captures must end in reverse order.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/base/Log.h"

// Collects the engine's log lines while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
