/*
 * Turns a text of timed commands into a sorted list and plays it into a Sink as the caller's clock
 * advances. parse reads line by line and stops at the first bad one; load wraps it for files.
 * update then walks the list with m_next and keeps drags under way in m_drags, since they span
 * many calls. The input is played out once both are used up. Times passed to update should not go
 * backwards, because a played command is not played again.
 */
#include "player/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {
using Kind = InputScript::Command::Kind;

bool parseDouble(const std::string& word, double& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The number must fill the whole word: "1.5s" stops at the s and is refused, as is an empty
    // word.
    return !word.empty() && ec == std::errc() && ptr == end;
}

// A quoted string with \" and \\ escapes; the rest of the line must be empty.
bool parseQuoted(const std::string& rest, std::string& text) {
    size_t i = rest.find_first_not_of(" \t");
    if (i == std::string::npos || rest[i] != '"') return false;
    text.clear();
    for (++i; i < rest.size(); ++i) {
        char c = rest[i];
        // A backslash that ends the line has nothing to escape and falls through as plain text;
        // the closing quote is then missing, so the parse fails anyway.
        if (c == '\\' && i + 1 < rest.size()) {
            char next = rest[++i];
            text += next == 'n' ? '\n' : next;
        } else if (c == '"') {
            return rest.find_first_not_of(" \t", i + 1) == std::string::npos;
        } else {
            text += c;
        }
    }
    return false;
}

// The line up to a comment: a '#' that begins a word outside a quoted text, so a note may follow a command.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Skipping the escaped character keeps \" from closing the text, so a # later in the same
        // text is still not a comment.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            // Outside quotes a # counts only at the start of a word: "key a#b" stays whole, while
            // "key a # note" is cut after the a.
            quoted = !quoted;
        } else if (c == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The point a fraction t (0 to 1) of the way along a path, measured by length, so that a finger walking it keeps
// one speed over segments of any length.
engine::Point pointAlong(const std::vector<engine::Point>& path, double t) {
    double total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    double left = total * t;
    for (size_t i = 1; i < path.size(); ++i) {
        const engine::Point& a = path[i - 1];
        const engine::Point& b = path[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // For (0,0), (30,0), (30,10) and t 0.875 the total is 40 and left starts at 35. The first
        // segment uses up 30, the second has length 10 and gets f = 0.5, so the point is (30,5).
        // Segments of no length are passed over, which also avoids dividing by zero.
        if (left <= length && length > 0) {
            const float f = static_cast<float>(left / length);
            return engine::Point(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
        }
        left -= length;
    }
    // Reached when all points coincide or rounding leaves a little over after the last segment.
    // The path must not be empty; parse gives every drag at least two points.
    return path.back();
}

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}
}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // Trimming also drops the \r of a file with Windows line ends, which would otherwise stick
        // to the last word.
        const std::string line = trimmed(withoutComment(raw));
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) -> std::optional<InputScript> {
            if (error) *error = std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        };
        std::istringstream words(line);
        std::string at, time, verb;
        words >> at >> time >> verb;
        Command command;
        command.line = number;
        // The test is negated so that "nan", which from_chars accepts as a number, is refused
        // together with negative times.
        if (at != "at" || !parseDouble(time, command.at) || !(command.at >= 0)) {
            return fail("want \"at SECONDS COMMAND\"");
        }
        std::vector<std::string> args;
        std::string rest;
        // The remainder is kept unsplit as well, because parseQuoted needs the spaces inside a
        // text that splitting into args would lose.
        std::getline(words, rest);
        std::istringstream restWords(rest);
        for (std::string word; restWords >> word;) args.push_back(word);
        std::vector<double> numbers;
        auto numeric = [&](size_t count) {
            if (args.size() != count) return false;
            numbers.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (!parseDouble(args[i], numbers[i])) return false;
            }
            return true;
        };
        // Valid only after numeric has succeeded, as that is what fills numbers.
        auto point = [&](size_t i) {
            return engine::Point(static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1]));
        };

        if (verb == "tap") {
            if (!numeric(2)) return fail("want \"tap X Y\"");
            command.kind = Kind::Tap;
            command.from = command.to = point(0);
        } else if (verb == "drag") {
            // drag X1 Y1 X2 Y2 ... XN YN over SECONDS: the finger passes through the points at an even speed
            if (args.size() >= 2 && args[args.size() - 2] == "over") args.erase(args.end() - 2);
            // With "over" taken out, the words are X Y pairs plus one duration, so their count is
            // odd and at least 5: "100 500 400 500 over 0.3" leaves 5. Without the word "over" the
            // same numbers are accepted too.
            if (args.size() < 5 || args.size() % 2 == 0 || !numeric(args.size()) || !(numbers.back() >= 0)) {
                return fail("want \"drag X1 Y1 X2 Y2 [... XN YN] over SECONDS\"");
            }
            command.kind = Kind::Drag;
            for (size_t i = 0; i + 1 < numbers.size(); i += 2) command.path.push_back(point(i));
            command.from = command.path.front();
            command.to = command.path.back();
            command.duration = numbers.back();
        } else if (verb == "key") {
            if (args.size() != 1) return fail("want \"key back|menu|NAME\"");
            command.kind = Kind::Key;
            command.argument = args[0];
        } else if (verb == "text") {
            if (!parseQuoted(rest, command.argument)) return fail("want text \"...\"");
            command.kind = Kind::Text;
        } else if (verb == "screenshot" || verb == "dump") {
            if (args.size() != 1) return fail("want \"" + verb + " FILE\"");
            command.kind = verb == "screenshot" ? Kind::Screenshot : Kind::Dump;
            command.argument = args[0];
        } else if (verb == "quit") {
            if (!args.empty()) return fail("quit takes nothing");
            command.kind = Kind::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        script.m_commands.push_back(command);
    }
    // update stops at the first command not yet due, so the list must be in time order. The stable
    // sort keeps commands of equal time in the order of their lines, such as a screenshot and a
    // dump both at 2.5.
    std::stable_sort(script.m_commands.begin(), script.m_commands.end(),
                     [](const Command& a, const Command& b) { return a.at < b.at; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto script = parse(text.str(), &why);
    // The reason already starts with the line number, so the message reads PATH:LINE: reason:
    // text.
    if (!script && error) *error = path + ":" + why;
    return script;
}

void InputScript::update(double now, Sink& sink) {
    // A sum of frame times can fall just short of a round value; the margin keeps a command from
    // slipping to the next frame for that.
    constexpr double kEpsilon = 1e-9;  // the clock sums whole frames
    using Phase = Sink::Phase;
    // fingers already down move, or lift once their time is up
    for (auto it = m_drags.begin(); it != m_drags.end();) {
        // A drag of no duration counts as fully walked instead of dividing by zero. The clamp
        // holds the finger at the last point when a call comes after the drag's end.
        const double t = it->duration > 0 ? std::clamp((now - it->at) / it->duration, 0.0, 1.0) : 1.0;
        sink.touch(Phase::Moved, pointAlong(it->path, t));
        if (now >= it->at + it->duration - kEpsilon) {
            sink.touch(Phase::Ended, it->to);
            it = m_drags.erase(it);
        } else {
            ++it;
        }
    }
    // Drags begun here were not in the loop above, so their first Moved, and their Ended, come on
    // a later call even when the duration is 0.
    while (m_next < m_commands.size() && m_commands[m_next].at <= now + kEpsilon) {
        // m_next moves on before the sink is called, so nextCommand() asked from inside the sink
        // already names the following command.
        const Command& command = m_commands[m_next++];
        switch (command.kind) {
            case Kind::Tap:
                sink.touch(Phase::Began, command.from);
                sink.touch(Phase::Ended, command.from);
                break;
            case Kind::Drag:
                sink.touch(Phase::Began, command.from);
                m_drags.push_back(command);
                break;
            case Kind::Key:
                sink.key(command.argument);
                break;
            case Kind::Text:
                sink.text(command.argument);
                break;
            case Kind::Screenshot:
                sink.screenshot(command.argument);
                break;
            case Kind::Dump:
                sink.dump(command.argument);
                break;
            case Kind::Quit:
                // Both are emptied before sink.quit(), so finished() is already true inside it.
                // Fingers still down get no Ended.
                m_next = m_commands.size();  // the run is over: nothing after it plays
                m_drags.clear();
                sink.quit();
                return;
        }
    }
}

double InputScript::endTime() const {
    constexpr double kAfterLastCommand = 1.0;
    double last = 0;
    for (const Command& command : m_commands) {
        if (command.kind == Kind::Quit) return command.at;  // nothing after a quit plays
        // The maximum is needed since a long drag can outlast later commands: a drag at 1 over 5
        // and a tap at 2 give 6, and so an end time of 7. With no commands the result is 1.
        last = std::max(last, command.at + command.duration);
    }
    return last + kAfterLastCommand;
}
