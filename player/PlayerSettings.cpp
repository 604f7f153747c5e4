/*
 * Turns the command line and the environment into a PlayerSettings and keeps one copy of such
 * settings for the whole process. parsePlayerSettings fills a local object in a fixed order:
 * environment variables first, then the arguments, which override them, then the fallback data
 * directory and the trailing slashes. The first bad argument ends it with a message and no
 * settings. Parsing leaves the shared copy alone: Player::run stores that through
 * setPlayerSettings once it has made the data directory absolute, and then exports the paths to
 * the environment.
 */
#include "player/PlayerSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "player/DevicePresets.h"

namespace {
// An empty path stays empty, since a lone slash would turn "not set" into the root directory.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A variable that is set but empty counts as unset. HOME=/home/ana without XDG_DATA_HOME gives the
// base /home/ana/.local/share/; with neither, the base is the current directory.
std::string defaultDataDir(const std::function<const char*(const char*)>& getenv) {
    std::string base;
    if (const char* dataHome = getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        base = withTrailingSlash(dataHome);
    } else if (const char* home = getenv("HOME"); home && *home) {
        base = withTrailingSlash(home) + ".local/share/";
    } else {
        base = "./";
    }
    return base + "com.vantu.zorbi/";
}

// Succeeds only when the number takes up the whole text, so "5s" fails. from_chars ignores the
// locale and accepts neither leading spaces nor a plus sign. On "12x" it has already written 12 to
// value before the end check fails, so callers parse into a local first.
template <class T>
bool parseNumber(const std::string& text, T& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    // The outputs are written only after both numbers pass, so a refused size leaves the caller's
    // width and height as they were.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// FILE or FILE@SECONDS.
bool parseTimedFile(const std::string& value, PlayerSettings::TimedFile& file) {
    size_t at = value.rfind('@');
    file.path = value.substr(0, at);
    if (at != std::string::npos) {
        double seconds = 0;
        // from_chars accepts "nan", and every comparison with it is false; the negated test
        // therefore refuses it where seconds < 0 would let it through. The other number checks
        // below are written this way for the same reason.
        if (!parseNumber(value.substr(at + 1), seconds) || !(seconds >= 0)) return false;
        file.seconds = seconds;
    }
    return !file.path.empty();
}

// There is no lock around this object, and playerSettings hands out a reference to it, so a later
// set shows through references already held.
PlayerSettings s_settings;

// Every option by kind, for telling a slip from an option (the usage line lists them all; a test holds them equal).
const std::vector<std::string> kFlags = {"--headless", "--paced",      "--uncapped", "--stats",    "--jit",
                                         "--help",     "--list-sizes", "--watch",    "--no-watch", "--no-error-screen"};
// A name added here also needs its branch in parsePlayerSettings; without one the option would be
// accepted and its value silently dropped.
const std::vector<std::string> kValueOptions = {
    "--assets",          "--data-dir", "--server",     "--resources",  "--size",  "--scale",        "--seconds",
    "--lose-context-at", "--frames",   "--screenshot", "--dump-scene", "--input", "--script-limit", "--stats-file",
    "--texture-budget"};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Counts the single-character insertions, deletions and replacements between a and b, keeping one
// row of the usual table. Two swapped letters cost 2, as in --sacle for --scale.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // Here row[j] still belongs to the previous character of a, row[j - 1] is already the
            // new one, and diagonal is the old row[j - 1], saved before it was overwritten.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "unknown option: --headles (did you mean --headless?)": the options a slip of a few keys, or a cut-off name,
// away from what was typed.
std::string unknownOption(const std::string& name) {
    std::vector<std::string> close;
    for (const auto* names : {&kFlags, &kValueOptions}) {
        for (const std::string& option : *names) {
            // At least four characters are needed, or "--" and "--s" would match a crowd of
            // options.
            const bool prefix = name.size() > 3 && option.rfind(name, 0) == 0;
            if (prefix || editDistance(name, option) <= 2) close.push_back(option);
        }
    }
    std::string message = "unknown option: " + name;
    for (size_t i = 0; i < close.size(); ++i) {
        // "--st" is close to three options and gives "(did you mean --stats, --jit or
        // --stats-file?)": the opening, then a comma, then "or" before the last.
        message += (i == 0 ? " (did you mean " : i + 1 == close.size() ? " or " : ", ") + close[i];
    }
    return close.empty() ? message + " (--help lists them)" : message + "?)";
}
}  // namespace

const char kPlayerUsage[] =
    "usage: tova-player [--assets DIR] [--data-dir DIR] [--server URL] [--resources URL]\n"
    "                   [--size NAME|WxH] [--list-sizes] [--scale F] [--headless] [--seconds S]\n"
    "                   [--screenshot FILE[@SECONDS]]... [--dump-scene FILE[@SECONDS]]... [--input FILE]\n"
    "                   [--watch|--no-watch] [--no-error-screen] [--lose-context-at SECONDS]\n"
    "                   [--frames N] [--uncapped] [--paced] [--stats] [--jit] [--script-limit SECONDS]\n"
    "                   [--stats-file FILE] [--texture-budget MIB]\n"
    "A headless run lasts --seconds S; without it, until its --input quits (or one second after the input's\n"
    "last command), or --frames N frames, else 5 seconds. A window runs until it is closed or its input quits.\n";

// An explicit --seconds wins, for a window too. With --frames a headless run gets no default time,
// which could otherwise cut it short. An empty result means no time limit; when both limits are
// given, Player::loop stops at whichever comes first.
std::optional<double> PlayerSettings::runSeconds() const {
    if (seconds) return seconds;
    if (headless && !frames) return inputEnd ? *inputEnd : 5.0;
    return std::nullopt;
}

// Replaces values already in the environment. parsePlayerSettings reads back all of these except
// TOVA_ASSETS.
void PlayerSettings::exportToEnvironment() const {
    setenv("TOVA_ASSETS", assets.c_str(), 1);
    setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
    setenv("TOVA_SERVER", server.c_str(), 1);
    setenv("TOVA_RESOURCES", resources.c_str(), 1);
}

// args must not include the program name, as reading starts at index 0. error may be null. A
// repeated option replaces the earlier value, except --screenshot and --dump-scene, which add to
// their lists.
std::optional<PlayerSettings> parsePlayerSettings(const std::vector<std::string>& args,
                                                  const std::function<const char*(const char*)>& getenv,
                                                  std::string* error) {
    PlayerSettings settings;
    auto fail = [&](const std::string& why) -> std::optional<PlayerSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Empty variables are skipped here, whereas an explicit "--server=" does set an empty server.
    if (const char* v = getenv("TOVA_DATA_DIR"); v && *v) settings.dataDir = v;
    if (const char* v = getenv("TOVA_SERVER"); v && *v) settings.server = v;
    if (const char* v = getenv("TOVA_RESOURCES"); v && *v) settings.resources = v;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            settings.headless = true;
            continue;
        }
        if (arg == "--paced") {
            settings.paced = true;
            continue;
        }
        if (arg == "--uncapped" || arg == "--stats" || arg == "--jit") {
            (arg == "--uncapped" ? settings.uncapped : arg == "--stats" ? settings.stats : settings.jit) = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            settings.help = true;
            continue;
        }
        if (arg == "--list-sizes" || arg == "--watch" || arg == "--no-watch" || arg == "--no-error-screen") {
            if (arg == "--list-sizes") settings.listSizes = true;
            if (arg == "--watch" || arg == "--no-watch") settings.watch = arg == "--watch";
            if (arg == "--no-error-screen") settings.errorScreen = false;
            continue;
        }
        // every other option takes a value, either as --name=value or as the next argument
        if (arg.rfind("-", 0) != 0) return fail("unexpected argument: " + arg);
        std::string name = arg, value;
        // Only the first equals sign splits, so "--input=a=b.txt" names the file a=b.txt.
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) name = arg.substr(0, eq);
        // Bare flags were handled above, so a flag gets here only in a form like "--headless=1".
        if (contains(kFlags, name)) return fail("option " + name + " takes no value");
        if (!contains(kValueOptions, name)) return fail(unknownOption(name));
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Advancing i keeps the loop from reading the value again as an option. The value may
            // itself begin with a dash.
            value = args[++i];
        } else {
            return fail("option " + arg + " needs a value");
        }

        if (name == "--assets") {
            if (value.empty()) return fail("--assets needs a directory");
            settings.assets = value;
        } else if (name == "--data-dir") {
            if (value.empty()) return fail("--data-dir needs a directory");
            settings.dataDir = value;
        } else if (name == "--server") {
            settings.server = value;
        } else if (name == "--resources") {
            settings.resources = value;
        } else if (name == "--size") {
            // Preset names are tried before WxH.
            if (const DevicePreset* preset = findDevicePreset(value)) {
                settings.width = preset->width;
                settings.height = preset->height;
            } else if (!parseSize(value, settings.width, settings.height)) {
                return fail("bad --size (want WxH or a name from --list-sizes): " + value);
            }
            settings.sizeGiven = true;
        } else if (name == "--scale") {
            float scale = 0;
            if (!parseNumber(value, scale) || !(scale > 0) || scale > 8) return fail("bad --scale: " + value);
            settings.scale = scale;
            settings.scaleGiven = true;
        } else if (name == "--seconds") {
            double seconds = 0;
            if (!parseNumber(value, seconds) || !(seconds >= 0)) return fail("bad --seconds: " + value);
            settings.seconds = seconds;
        } else if (name == "--lose-context-at") {
            double seconds = 0;
            if (!parseNumber(value, seconds) || !(seconds >= 0)) return fail("bad --lose-context-at: " + value);
            settings.loseContextAt = seconds;
        } else if (name == "--script-limit") {
            double seconds = 0;
            if (!parseNumber(value, seconds) || !(seconds > 0) || seconds > 3600)
                return fail("bad --script-limit: " + value);
            settings.scriptLimit = seconds;
        } else if (name == "--frames") {
            long frames = 0;
            if (!parseNumber(value, frames) || frames <= 0) return fail("bad --frames: " + value);
            settings.frames = frames;
        } else if (name == "--screenshot" || name == "--dump-scene") {
            PlayerSettings::TimedFile file;
            if (!parseTimedFile(value, file)) return fail("bad " + name + " (want FILE or FILE@SECONDS): " + value);
            (name == "--screenshot" ? settings.screenshots : settings.sceneDumps).push_back(file);
        } else if (name == "--input") {
            if (value.empty()) return fail("--input needs a file");
            settings.inputFile = value;
        } else if (name == "--texture-budget") {
            double mib = 0;
            if (!parseNumber(value, mib) || !(mib >= 0) || mib > 4096) return fail("bad --texture-budget: " + value);
            // Fractions are allowed: 1.5 becomes 1572864 bytes. Zero is stored as a budget of its
            // own, which Player::run still passes on, unlike an option not given.
            settings.textureBudget = static_cast<size_t>(mib * 1024 * 1024);
        } else if (name == "--stats-file") {
            if (value.empty()) return fail("--stats-file needs a file");
            settings.statsFile = value;
        }
    }
    // Runs after the loop, when neither the variable nor --data-dir has supplied a directory.
    if (settings.dataDir.empty()) settings.dataDir = defaultDataDir(getenv);
    settings.dataDir = withTrailingSlash(settings.dataDir);
    // Player::checkAssets appends the script name directly, so "game" without its slash would
    // become "gameHome.lua".
    settings.assets = withTrailingSlash(settings.assets);
    // request and file names are appended to both bases
    settings.server = withTrailingSlash(settings.server);
    settings.resources = withTrailingSlash(settings.resources);
    return settings;
}

const PlayerSettings& playerSettings() {
    return s_settings;
}

// Stores a copy, so what the caller changes in its own object afterwards does not show in
// playerSettings.
void setPlayerSettings(const PlayerSettings& settings) {
    s_settings = settings;
}
