#pragma once
#include <functional>
#include <string>

#include "player/InputScript.h"

namespace engine {
class DesktopGLView;
class DesktopInput;
}  // namespace engine

// Plays an input script's touches, keys and text as the SDL events a person's mouse and keyboard would make, so
// they pass the player's own keys and error screen on the way to the game exactly as a person's would.
class SyntheticInput : public InputScript::Sink {
public:
    struct Files {
        std::function<void(const std::string&)> screenshot, dump;
        std::function<void()> quit;
    };
    SyntheticInput(engine::DesktopGLView& view, engine::DesktopInput& input, Files files);

    void touch(Phase phase, const engine::Point& designPoint) override;
    // back, menu, or an SDL key name ("F6", "Return", "c"), after modifiers such as "ctrl+" or "shift+"; an
    // unknown name is logged and skipped.
    void key(const std::string& name) override;
    void text(const std::string& text) override;
    void screenshot(const std::string& path) override { m_files.screenshot(path); }
    void dump(const std::string& path) override { m_files.dump(path); }
    void quit() override { m_files.quit(); }

private:
    engine::DesktopGLView& m_view;
    engine::DesktopInput& m_input;
    Files m_files;
};
