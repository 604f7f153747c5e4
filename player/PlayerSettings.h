#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the desktop player was asked to do, from its command line and environment.
struct PlayerSettings {
    struct TimedFile {
        std::string path;
        std::optional<double> seconds;  // none: when the run ends
    };
    using Screenshot = TimedFile;

    std::string assets = "game/";
    std::string dataDir;  // always ends with "/"
    std::string server = "http://127.0.0.1:8080/tova/";
    std::string resources = "http://127.0.0.1:8080/";
    int width = 640, height = 960;  // --size WxH or a device name
    float scale = 1;
    bool sizeGiven = false, scaleGiven = false;  // else a window takes the size and zoom last used on these assets
    bool headless = false;
    std::optional<double> seconds;  // none: until the window closes (headless: 5)
    std::vector<Screenshot> screenshots;
    std::optional<double> loseContextAt;  // simulate a lost GL context at this time (as F5 does)
    std::optional<long> frames;           // stop after this many frames
    bool uncapped = false;                // no frame-rate cap and no wait for the display
    bool paced = false;                   // headless frames keep to real time (fixed steps all the same)
    bool stats = false;                   // one line of frame times at exit
    std::string statsFile;                // --stats-file: each frame's times and drawing, one line a frame
    std::optional<size_t> textureBudget;  // --texture-budget MIB: bytes of pictures no screen shows kept ready
    bool jit = false;                     // --jit: LuaJIT's compiler on, as on the phone; a stuck compiled loop
                                          // then cannot be stopped
    double scriptLimit = 5;               // --script-limit: seconds a script may run before it is stopped
    bool errorScreen = true;              // --no-error-screen: script errors go to the log only
    std::optional<bool> watch;            // --watch, --no-watch; none: on in a window, off headless
    std::string inputFile;                // --input: taps, keys and captures on a schedule
    std::optional<double> inputEnd;       // when that input ends the run by itself (set once it is loaded)
    std::vector<TimedFile> sceneDumps;    // --dump-scene FILE[@SECONDS]: the node tree as JSON
    bool listSizes = false;
    bool help = false;

    bool watching() const { return watch.value_or(!headless); }

    // How long to run: --seconds; else, headless, the input's end or 5 (unless --frames says); else none (a
    // window runs until it is closed or its input quits).
    std::optional<double> runSeconds() const;
    // The environment the host reads its settings from: TOVA_DATA_DIR, TOVA_SERVER, TOVA_RESOURCES and
    // TOVA_ASSETS, overwritten with the values here.
    void exportToEnvironment() const;
};

// Parses the player's arguments (argv[0] excluded). getenv is how the environment is read (tests pass their own).
// On failure returns none and sets error to a one-line reason.
std::optional<PlayerSettings> parsePlayerSettings(const std::vector<std::string>& args,
                                                  const std::function<const char*(const char*)>& getenv,
                                                  std::string* error);

// The settings of this run, as parsed by the player's main (defaults before that).
const PlayerSettings& playerSettings();
void setPlayerSettings(const PlayerSettings& settings);

extern const char kPlayerUsage[];
