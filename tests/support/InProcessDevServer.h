#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devserver/DevServer.h"

// Starts the devserver in-process on a free port of 127.0.0.1 with the sample game's server content and its data
// in data. Call it under ASSERT_NO_FATAL_FAILURE: a server that did not start fails the test.
inline void startDevServer(std::unique_ptr<devserver::DevServer>& server, const std::filesystem::path& data) {
    devserver::DevServerOptions options;
    options.port = 0;
    options.content = std::filesystem::path(TOVA_SOURCE_DIR) / "game/server";
    options.data = data;
    server = std::make_unique<devserver::DevServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
}
