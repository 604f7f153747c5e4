#pragma once
#include <exception>
#include <functional>

#include "store/db/Exception.h"

// Store errors met while a screen builds or stores something (a full disk: "database or disk is full", "disk I/O
// error"). The screen goes on with what it could read; the error is logged, and the player is told once per
// run, through the notice the host installs, that the phone's storage is full. Nothing of it reaches the scripts.
class StoreTrouble {
public:
    // Runs work; a store error out of it is reported and gives false.
    template <class Work>
    static bool guard(const char* what, Work&& work) {
        try {
            work();
            return true;
        } catch (const db::Exception& error) {
            report(what, error);
            return false;
        }
    }
    // One log line naming what was under way; the notice at the first report of the run.
    static void report(const char* what, const std::exception& error);
    // How the player is told (the host sets it once at start-up); none: the log only.
    static void setNotice(std::function<void()> notice);
    // Whether the notice has been given this run (tests start over with reset).
    static bool noticed();
    static void reset();
};
