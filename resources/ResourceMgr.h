#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "resources/Frames.h"

namespace engine {
class Animate;
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

// The host's content facade for the scripts and the screens; all functions are static. Every file it reads goes
// through the engine's file utilities, so a file of the same base name in the data directory replaces the
// packaged one.
class ResourceMgr {
public:
    // The data directory's record of the store version.
    static constexpr char kVersionFileName[] = "db_version.config";

    // Loads the text catalogue "prompt_zhs.xml" anew. A missing or malformed catalogue leaves it empty (one log
    // line).
    static void init();
    // The catalogue text of key; the empty string for an unknown key, never null. Valid until the next init.
    static const char* getText(const std::string& key);
    static std::string getString(const std::string& key);
    // Fills digests from "md5.xml" (file name -> lower-case MD5), emptied first; empty (one log line) when the
    // list is missing or malformed.
    static void getMD5s(std::map<std::string, std::string>& digests);

    static const char* getDefaultTextFont() { return "Vivian"; }
    static const char* getSystemTextFont() { return "Thonburi-Bold"; }

    // Music and effects follow the switches kept in the store. A play call with its switch off does nothing and
    // gives false; the stop/play switch calls store the switch (creating the settings row, the other switch on,
    // when there is none) and then act.
    static bool playBackgroundMusic(const std::string& file);  // loops; replaces any current music
    static bool stopBackgroundMusic();
    static void playMusic();  // stores music on; the caller starts the music
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool playSound(const char* file);  // once; null is false
    static bool playAllSound();
    static bool stopSound();
    static void pauseAllEffects();
    static void resumeAllEffects();

    // The whole file (binary, NUL bytes kept) that name resolves to; empty when it cannot be read.
    static std::string readFile(const std::string& name);
    // The plaintext of the encrypted data file of that name in the data directory (the name is used as it stands,
    // no extension is added). Empty when the file is missing or does not decrypt.
    static std::string readCryptFile(const std::string& name);

    // The store version built into this release.
    static std::string getdbVersion();
    // The store version recorded in the data directory's "db_version.config"; "1.0" when the file is missing or
    // holds no string "version". damaged, when given, tells whether a file was there that does not parse or holds
    // no string "version".
    static std::string getdbVersionOld(bool* damaged = nullptr);
    // Replaces the recorded version atomically (a temporary file, synced, renamed over it); a file that cannot be
    // written is not reported.
    static void updatedbVersion(const std::string& version);

    // "Frame_<id>.json": scale 1.0 and no pictures when the file is missing, malformed or has no "interval".
    static Frames getFrameEffect(int effectId);
    // Shows each picture (its whole texture) for frames.interval seconds.
    static engine::Animate* createFrameAnimation(const Frames& frames);
    // The level positions of a map from "map.config"; the first map's when that map has none.
    static std::vector<engine::Point> getMapPositions(int mapId);
    // "map_<id>.png" when the data directory holds it (a packaged picture is not enough), else "map_1.png".
    static std::string getMapImage(int mapId);

    // An outline of the sprite's picture: the picture stamped 12 times around a circle of radius width, tinted
    // and added on, into a render texture width larger on every side. The sprite is left as it was. Null when
    // the sprite has no texture.
    static engine::RenderTexture* createBorder(engine::Sprite* sprite, float width, const engine::Color3B& colour);
    // createBorder, added behind the sprite (z-order -1) and centred on it.
    static engine::RenderTexture* addBorder(engine::Sprite* sprite, float width, const engine::Color3B& colour);
    // The outline of picture, added behind holder and centred on it: for a node whose drawing is not one
    // texture (a label drawn as one picture first).
    static engine::RenderTexture* addBorder(engine::Node* holder, engine::Sprite* picture, float width,
                                            const engine::Color3B& colour);

    // First run: the packaged level files lvl1..lvl400, "effects" and "sprites" that the data directory lacks are
    // copied there; a later launch copies only what was deleted since.
    static void copyResource();

private:
    static std::map<std::string, std::string> text_lookup_;
};
