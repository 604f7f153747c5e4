#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

// The readers under test take files, so every input is written to one file in a private temporary folder.
inline const std::string& fuzzFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tova-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

// The engine logs every bad input; a fuzzer sees millions of them.
inline void quietEngineLog() {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
}

inline std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size) {
    quietEngineLog();
    std::string path = fuzzFolder() + name;
    engine::FileUtils::writeFileData(path, std::string(reinterpret_cast<const char*>(data), size));
    return path;
}
