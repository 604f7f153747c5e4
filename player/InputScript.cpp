#include "player/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {
using Kind = InputScript::Command::Kind;

bool parseDouble(const std::string& word, double& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return !word.empty() && ec == std::errc() && ptr == end;
}

// A quoted string with \" and \\ escapes; the rest of the line must be empty.
bool parseQuoted(const std::string& rest, std::string& text) {
    size_t i = rest.find_first_not_of(" \t");
    if (i == std::string::npos || rest[i] != '"') return false;
    text.clear();
    for (++i; i < rest.size(); ++i) {
        char c = rest[i];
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
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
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
        if (at != "at" || !parseDouble(time, command.at) || !(command.at >= 0)) {
            return fail("want \"at SECONDS COMMAND\"");
        }
        std::vector<std::string> args;
        std::string rest;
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
        auto point = [&](size_t i) {
            return engine::Point(static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1]));
        };

        if (verb == "tap") {
            if (!numeric(2)) return fail("want \"tap X Y\"");
            command.kind = Kind::Tap;
            command.from = command.to = point(0);
        } else if (verb == "drag") {
            // drag X1 Y1 X2 Y2 over SECONDS
            if (args.size() == 6 && args[4] == "over") args.erase(args.begin() + 4);
            if (!numeric(5) || !(numbers[4] >= 0)) return fail("want \"drag X1 Y1 X2 Y2 over SECONDS\"");
            command.kind = Kind::Drag;
            command.from = point(0);
            command.to = point(2);
            command.duration = numbers[4];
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
    if (!script && error) *error = path + ":" + why;
    return script;
}

void InputScript::update(double now, Sink& sink) {
    constexpr double kEpsilon = 1e-9;  // the clock sums whole frames
    using Phase = Sink::Phase;
    // fingers already down move, or lift once their time is up
    for (auto it = m_drags.begin(); it != m_drags.end();) {
        const double t = it->duration > 0 ? std::clamp((now - it->at) / it->duration, 0.0, 1.0) : 1.0;
        const engine::Point at(it->from.x + (it->to.x - it->from.x) * static_cast<float>(t),
                               it->from.y + (it->to.y - it->from.y) * static_cast<float>(t));
        sink.touch(Phase::Moved, at);
        if (now >= it->at + it->duration - kEpsilon) {
            sink.touch(Phase::Ended, it->to);
            it = m_drags.erase(it);
        } else {
            ++it;
        }
    }
    while (m_next < m_commands.size() && m_commands[m_next].at <= now + kEpsilon) {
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
        last = std::max(last, command.at + command.duration);
    }
    return last + kAfterLastCommand;
}
