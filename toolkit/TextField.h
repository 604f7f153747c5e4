#pragma once
#include <string>

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/TextInput.h"

// A text input field that opens the keyboard when it is touched and closes it when a touch lands elsewhere.
// While on the stage it sees touches at the modal priority (-128), and claims (and swallows) only those on it.
class TextField : public engine::TextInput, public engine::TargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -128;

    static TextField* create(const std::string& placeholder, const std::string& font, float size);
    bool init(const std::string& placeholder, const std::string& font, float size);
    using engine::TextInput::init;

    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
};
