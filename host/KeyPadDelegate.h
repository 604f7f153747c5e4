#pragma once
#include "engine/base/Object.h"
#include "engine/core/KeypadDispatcher.h"

// The device's back and menu keys for the whole app. Back always asks whether to leave, with a new dialog over
// the running scene each time (an unanswered one does not stop the next); menu does nothing.
class KeyPadDelegate : public engine::Object, public engine::KeypadDelegate {
public:
    // Adds one delegate to the director's key dispatcher, which keeps it for the rest of the process.
    static void install();

    void keyBackClicked() override;
    void keyMenuClicked() override {}
    // The exit dialog's confirm button: the game ends through the director.
    void existGame(engine::Object* sender);
};
