#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A shared library the player opens when it is first needed instead of at its start: the loader then maps and
// relocates fewer libraries before the first frame. The functions the program calls are defined in the player
// (LateCurl.cpp, LateMixer.cpp) and forward to the library's own, looked up once.
class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : m_soname(soname) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens the library once, whichever thread asks first; the others wait for it. False when it cannot be opened
    // (the reason is logged once and kept in error()).
    bool load();
    // The library's function of that name, or null when the library or the function is missing.
    void* symbol(const char* name);
    // The typed form: a forwarding function looks its target up once, as
    // `static const auto real = library.function<decltype(&::name)>("name")`.
    template <typename Function>
    Function function(const char* name) {
        return reinterpret_cast<Function>(symbol(name));
    }

    const char* soname() const { return m_soname; }
    const std::string& error() const { return m_error; }  // after load()

private:
    const char* m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_error;
};

// The player's late libraries: the HTTP stack and the sound mixer, which no frame needs before the first.
LateLibrary& lateCurl();
LateLibrary& lateMixer();

// Opens the late libraries on a thread of its own while it lives, so that the first request or sound seldom waits:
// the HTTP stack at once (the game's first requests go out as its first screen is built), the mixer once the launch
// is shown (opening it beside the first screen's building and first frames slows those down, and a sound asked for
// sooner opens it there and then). Joined when it goes; the mixer is then not opened if the launch was cut short.
class LateLibraryLoader {
public:
    LateLibraryLoader();
    ~LateLibraryLoader();
    LateLibraryLoader(const LateLibraryLoader&) = delete;
    LateLibraryLoader& operator=(const LateLibraryLoader&) = delete;

    void launchShown();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_shown = false, m_ending = false;
    std::thread m_thread;
};
