/*
 * Opens each shared library at most once and finds functions in it by name; a failed open is
 * final, because call_once does not run again after it. The loader's thread opens curl, then
 * sleeps until launchShown or the destructor sets a flag under m_mutex.
 */
#include "player/LateLibrary.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

bool LateLibrary::load() {
    std::call_once(m_once, [this] {
        // RTLD_NOW makes unresolved symbols fail here and not in the middle of a call. RTLD_LOCAL
        // keeps the library's names out of the global lookup.
        m_handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return;
        const char* why = dlerror();
        m_error = why ? why : "unknown error";
        engine::log("tova-player: cannot load %s: %s", m_soname, m_error.c_str());
    });
    return m_handle != nullptr;
}

void* LateLibrary::symbol(const char* name) {
    if (!load()) return nullptr;
    void* found = dlsym(m_handle, name);
    if (!found) engine::log("tova-player: %s has no %s", m_soname, name);
    return found;
}

// The sonames the player was built against (Debian's, on every architecture it builds for).
LateLibrary& lateCurl() {
    static LateLibrary library("libcurl.so.4");
    return library;
}

LateLibrary& lateMixer() {
    static LateLibrary library("libSDL2_mixer-2.0.so.0");
    return library;
}

LateLibraryLoader::LateLibraryLoader()
    : m_thread([this] {
          lateCurl().load();
          std::unique_lock lock(m_mutex);
          m_changed.wait(lock, [this] { return m_shown || m_ending; });
          if (!m_shown) return;
          // Released before the slow open, so launchShown and the destructor do not block on the
          // mutex.
          lock.unlock();
          lateMixer().load();
      }) {}

LateLibraryLoader::~LateLibraryLoader() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LateLibraryLoader::launchShown() {
    {
        std::lock_guard lock(m_mutex);
        if (m_shown) return;
        m_shown = true;
    }
    m_changed.notify_all();
}
