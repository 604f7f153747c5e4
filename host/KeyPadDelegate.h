#pragma once
#include "engine/base/Object.h"
#include "engine/core/KeypadDispatcher.h"

// The device's back and menu keys for the whole app. Back always asks whether to leave, with a new dialog over
// the running scene each time (an unanswered one does not stop the next); menu does nothing.
class KeyPadDelegate : public engine::Object, public engine::KeypadDelegate {
public:
    // Adds a new delegate to the director's key dispatcher, which holds it until uninstall; a script reload keeps
    // it (the director's teardown leaves the key dispatcher alone).
    static KeyPadDelegate* install();
    void uninstall();

    void keyBackClicked() override;
    void keyMenuClicked() override {}
    // The exit dialog's confirm button: the game ends through the director.
    void existGame(engine::Object* sender);
};
