/*
 * Runs the development server from the command line: turns flag and value pairs into options,
 * starts the server, then sleeps in short steps until SIGINT or SIGTERM sets a flag, and stops it.
 * The exit status is 0 after a normal stop or a request for help, 1 when the server cannot start
 * and 2 for a bad command line.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "devserver/DevServer.h"

namespace {

// Written by the signal handler and polled by main. The handler does nothing else, since few
// library calls are allowed inside one.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tova-devserver [--port N] [--bind ADDRESS] [--content DIR] [--data DIR] [--public-url URL]\n"
                 "                      [--resource-delay MS]\n"
                 "  defaults: --port 8080 --bind 127.0.0.1 --content game/server --data out/devserver\n"
                 "  --port 0 lets the system choose; the chosen port is printed\n"
                 "  --public-url: the address clients reach this server under, for the links it hands out\n"
                 "    (default: the address each request was sent to)\n"
                 "  --resource-delay: a pause before each resource file is sent, to watch a download on a fast\n"
                 "    local link (default 0, at most 10000)\n");
    return 2;
}

// The whole text must be a number: for "80x" strtol stops at the x, so *end is not the terminator
// and the text is refused. On failure *port is left unchanged.
bool parsePort(const char* text, int* port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return false;
    *port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // The comma drops the 2 from usage() and returns 0. This is tested before the next line
        // because help takes no value.
        if (flag == "--help" || flag == "-h") return usage(), 0;
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (flag == "--port") {
            if (!parsePort(value, &options.port)) return usage();
        } else if (flag == "--bind") {
            options.bind = value;
        } else if (flag == "--content") {
            options.content = value;
        } else if (flag == "--data") {
            options.data = value;
        } else if (flag == "--resource-delay") {
            char* end = nullptr;
            const long ms = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || ms < 0 || ms > 10000) return usage();
            options.resourceDelayMs = static_cast<int>(ms);
        } else if (flag == "--public-url") {
            options.publicUrl = value;
            // A search with rfind from position 0 can match only at the start, so this is a prefix
            // test.
            if (options.publicUrl.rfind("http://", 0) != 0 && options.publicUrl.rfind("https://", 0) != 0)
                return usage();
        } else {
            return usage();
        }
    }
    devserver::DevServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "tova-devserver: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Prints server.port() because with --port 0 the option does not hold the chosen port. The
    // flush lets a program reading through a pipe see the line at once.
    std::printf("listening on %s:%d\n", options.bind.c_str(), server.port());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
