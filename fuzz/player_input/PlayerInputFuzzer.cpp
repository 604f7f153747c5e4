// The desktop player's input files: a run's input script (--input) and the remembered window preferences
// (player.json). The first byte picks which one reads the rest.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "player/InputScript.h"
#include "player/PlayerPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    quietEngineLog();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::string error;
        auto script = InputScript::parse(text, &error);
        if (!script && error.empty()) std::abort();  // a refusal always says why
    } else {
        const std::string path = writeFuzzInput("player.json", data + 1, size - 1);
        PlayerPreferences preferences(path);
        if (auto window = preferences.window("/game")) {
            if (window->width < 0 || window->height < 0) std::abort();
            preferences.setWindow("/game", *window);
        }
    }
    return 0;
}
