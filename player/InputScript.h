#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// A run's input, written down: one command a line, at a time in seconds from the start, points in design units.
//
//     at 1.0 tap 320 192
//     at 1.5 drag 100 500 400 500 over 0.3
//     at 1.8 drag 147 901 147 445 223 445 over 1.4   (through every point, at an even speed)
//     at 2.0 key back            (back, menu, or a key name such as F6, Return, c, ctrl+=)
//     at 2.2 text "hello \"you\""
//     at 2.5 screenshot out/after.png
//     at 2.5 dump out/scene.json
//     at 3.0 quit
//
// Blank lines and lines starting with # are skipped. Headless runs step the clock by whole frames, so the same
// file gives the same run every time.
class InputScript {
public:
    struct Command {
        enum class Kind { Tap, Drag, Key, Text, Screenshot, Dump, Quit };
        double at = 0;
        Kind kind = Kind::Quit;
        engine::Point from, to;
        std::vector<engine::Point> path;  // drags: from, the points between, to
        double duration = 0;              // drags
        std::string argument;             // key name, text or file
        int line = 0;
    };

    // What the player does with a command as it comes due.
    class Sink {
    public:
        virtual ~Sink() = default;
        enum class Phase { Began, Moved, Ended };
        virtual void touch(Phase phase, const engine::Point& designPoint) = 0;
        virtual void key(const std::string& name) = 0;
        virtual void text(const std::string& text) = 0;
        virtual void screenshot(const std::string& path) = 0;
        virtual void dump(const std::string& path) = 0;
        virtual void quit() = 0;
    };

    // Null and "LINE: reason" in error for a line that does not parse.
    static std::optional<InputScript> parse(const std::string& text, std::string* error);
    static std::optional<InputScript> load(const std::string& path, std::string* error);

    // Runs what is due by now (a drag moves its finger on every call while it lasts).
    void update(double now, Sink& sink);
    bool finished() const { return m_next >= m_commands.size() && m_drags.empty(); }
    // When a run that plays this input ends by itself: at its first quit, else a second after its last command
    // (a drag's once its finger lifts), so that what that command set off can be seen.
    double endTime() const;
    // The first command not yet played, or null.
    const Command* nextCommand() const { return m_next < m_commands.size() ? &m_commands[m_next] : nullptr; }
    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;  // by time, then by line
    size_t m_next = 0;
    std::vector<Command> m_drags;  // begun, not yet ended
};
