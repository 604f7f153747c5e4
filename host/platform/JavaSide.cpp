/*
 * Keeps the installed Java side in one atomic pointer and falls back to a desktop instance built
 * on first need.
 */
#include "host/platform/JavaSide.h"

#include <atomic>

#include "host/platform/DesktopJavaSide.h"

namespace {
std::atomic<JavaSide*> g_installed{nullptr};
}

JavaSide& JavaSide::current() {
    if (JavaSide* side = g_installed.load()) return *side;
    static DesktopJavaSide device;
    return device;
}

void JavaSide::install(JavaSide* side) {
    g_installed.store(side);
}
