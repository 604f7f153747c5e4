// tova-pack: turns a game folder into what an app ships.
//   tova-pack GAME OUT
// OUT/assets/ is the app's assets folder: every Lua script encrypted under the build's data-file key (the format
// the host's loaders read), the data files the game's pack.json names encrypted too, everything else (pictures,
// sounds, fonts, other data) copied as it is, and tova-packed.json, which tells the host to decrypt its scripts.
// OUT/site/ is the resource site for the hot update: res6/ with the game's resource files (named data files
// encrypted the same way; scripts are left out, since clients take none from an update), res6.list,
// res6.list.CHANNEL and res6/md5.xml, written by tova-reslist.
//
// GAME/pack.json (optional), every member optional:
//   {"encrypt": ["lvl*"], "skip": ["server", "*.psd"], "resources": "server/res6", "channels": ["Official_and"]}
// Patterns are shell patterns matched against paths relative to GAME (a pattern without "/" also matches a
// file's or folder's own name); a skipped folder is left out whole. Without "resources", server/res6 is used when
// it exists. Hidden files and folders, editor backups and pack.json itself are never shipped.
#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include "engine/io/FileUtils.h"
#include "host/platform/CryptUtil.h"
#include "util/JsonReader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kManifest[] = "pack.json";
constexpr char kMarker[] = "tova-packed.json";  // the name the host looks for (ScriptHost::kPackedMarker)
constexpr size_t kMaxManifestSize = 64 * 1024;

struct Manifest {
    std::vector<std::string> encrypt, skip, channels;
    std::string resources;  // relative to the game folder; empty: none
};

int usage() {
    std::fprintf(stderr,
                 "usage: tova-pack GAME OUT\n"
                 "  OUT/assets: GAME's scripts (and the data files GAME/pack.json names) encrypted, the rest copied\n"
                 "  OUT/site:   the resource site of the hot update (res6/, res6.list, res6/md5.xml)\n");
    return 2;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "tova-pack: %s\n", message.c_str());
    return false;
}

bool matches(const std::vector<std::string>& patterns, const std::string& relative) {
    const std::string name = fs::path(relative).filename().string();
    for (const std::string& pattern : patterns) {
        if (::fnmatch(pattern.c_str(), relative.c_str(), FNM_PATHNAME) == 0) return true;
        if (pattern.find('/') == std::string::npos && ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    }
    return false;
}

bool readStrings(const Json::Value& root, const char* key, std::vector<std::string>* out) {
    if (!root.isMember(key)) return true;
    const Json::Value& list = root[key];
    if (!list.isArray()) return fail(std::string(kManifest) + ": \"" + key + "\" must be a list of strings");
    for (const Json::Value& item : list) {
        if (!item.isString() || item.asString().empty())
            return fail(std::string(kManifest) + ": \"" + key + "\" must be a list of non-empty strings");
        out->push_back(item.asString());
    }
    return true;
}

bool readManifest(const fs::path& game, Manifest* manifest) {
    std::error_code ec;
    const fs::path path = game / kManifest;
    if (fs::exists(path, ec)) {
        if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxManifestSize)
            return fail(path.string() + ": not a file of at most 64 KB");
        const std::optional<std::string> text = engine::FileUtils::readWholeFile(path.string(), "rb");
        Json::Value root;
        std::string error;
        if (!text || !parseJson(*text, &root, &error))
            return fail(path.string() + ": " + (text ? error : "unreadable"));
        if (!root.isObject()) return fail(path.string() + ": must hold one JSON object");
        for (const std::string& key : root.getMemberNames()) {
            if (key != "encrypt" && key != "skip" && key != "resources" && key != "channels")
                return fail(path.string() + ": unknown member \"" + key +
                            "\" (encrypt, skip, resources and channels are known)");
        }
        if (!readStrings(root, "encrypt", &manifest->encrypt) || !readStrings(root, "skip", &manifest->skip) ||
            !readStrings(root, "channels", &manifest->channels))
            return false;
        if (root.isMember("resources")) {
            if (!root["resources"].isString()) return fail(path.string() + ": \"resources\" must be a folder name");
            manifest->resources = root["resources"].asString();
        }
    }
    if (!manifest->resources.empty()) {
        const fs::path folder = (game / manifest->resources).lexically_normal();
        const std::string inside = folder.lexically_relative(game.lexically_normal()).string();
        if (inside.empty() || inside.rfind("..", 0) == 0 || fs::path(manifest->resources).is_absolute())
            return fail(std::string(kManifest) + ": \"resources\" must name a folder inside the game folder");
        if (!fs::is_directory(folder, ec)) return fail(folder.string() + ": the resource folder does not exist");
    } else if (fs::is_directory(game / "server" / "res6", ec)) {
        manifest->resources = "server/res6";
    }
    if (manifest->channels.empty()) manifest->channels.push_back("Official_and");
    return true;
}

bool neverShipped(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~' || name == kManifest || name == kMarker;
}

bool plainPath(const std::string& relative) {
    for (unsigned char c : relative)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return true;
}

bool writeFile(const fs::path& path, const std::string& data) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!engine::FileUtils::writeFileData(path.string(), data)) return fail("cannot write " + path.string());
    return true;
}

// One file into place: encrypted, or copied byte for byte.
bool packFile(const fs::path& from, const fs::path& to, bool encrypt) {
    std::error_code ec;
    if (!encrypt) {
        fs::create_directories(to.parent_path(), ec);
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        return !ec || fail("cannot copy " + from.string() + ": " + ec.message());
    }
    const std::optional<std::string> plain = engine::FileUtils::readWholeFile(from.string(), "rb");
    if (!plain) return fail("cannot read " + from.string());
    const std::optional<std::string> sealed = CryptUtil::encryptData(*plain);
    if (!sealed) return fail("cannot encrypt " + from.string());
    return writeFile(to, *sealed);
}

struct Counts {
    int scripts = 0, encrypted = 0, copied = 0;
};

bool packAssets(const fs::path& game, const fs::path& assets, const Manifest& manifest, Counts* counts,
                Json::Value* encryptedData) {
    std::error_code ec;
    const fs::path resources = manifest.resources.empty() ? fs::path() : (game / manifest.resources).lexically_normal();
    fs::recursive_directory_iterator it(game, ec), end;
    if (ec) return fail("cannot read " + game.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return fail("cannot read " + game.string() + ": " + ec.message());
        const fs::path path = it->path();
        const std::string relative = path.lexically_relative(game).generic_string();
        const bool folder = it->is_directory(ec) && !it->is_symlink(ec);
        if (neverShipped(path.filename().string()) || matches(manifest.skip, relative) ||
            (!resources.empty() && path.lexically_normal() == resources)) {
            if (folder) it.disable_recursion_pending();
            continue;
        }
        if (folder) continue;
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) {
            std::fprintf(stderr, "tova-pack: %s left out: not a regular file\n", relative.c_str());
            continue;
        }
        if (!plainPath(relative)) return fail(relative + ": a name with a control character or \"\\\"");
        const bool script = path.extension() == ".lua";
        const bool data = !script && matches(manifest.encrypt, relative);
        if (!packFile(path, assets / relative, script || data)) return false;
        if (script) ++counts->scripts;
        if (data) {
            ++counts->encrypted;
            encryptedData->append(relative);
        }
        if (!script && !data) ++counts->copied;
    }
    return true;
}

// The resource folder is flat (the update downloads names, not paths): its regular files go to site/res6.
bool packResources(const fs::path& folder, const fs::path& res6, const Manifest& manifest, int* count) {
    std::error_code ec;
    fs::create_directories(res6, ec);
    if (ec) return fail("cannot create " + res6.string() + ": " + ec.message());
    if (folder.empty()) return true;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (neverShipped(name) || name == "md5.xml") continue;
        if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) {
            std::fprintf(stderr, "tova-pack: %s left out of the resources: not a regular file\n", name.c_str());
            continue;
        }
        if (entry.path().extension() == ".lua") {
            // the lists come over plain HTTP, so clients never take a script from an update
            std::fprintf(stderr, "tova-pack: %s left out of the resources: an update carries no scripts\n",
                         name.c_str());
            continue;
        }
        const bool encrypt = matches(manifest.encrypt, name);
        if (!packFile(entry.path(), res6 / name, encrypt)) return false;
        ++*count;
    }
    return !ec || fail("cannot read " + folder.string() + ": " + ec.message());
}

// tova-reslist writes the lists: beside this program in a build tree, else where the build put it, else on PATH.
std::string reslistProgram() {
#if TOVA_RESLIST_EMULATED
    return TOVA_RESLIST_PATH;  // a cross build's tool, run under the emulator: the program beside it cannot be run
#endif
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    for (const fs::path& candidate : {self.parent_path().parent_path() / "tova-reslist" / "tova-reslist",
                                      self.parent_path() / "tova-reslist", fs::path(TOVA_RESLIST_PATH)}) {
        if (!ec && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "tova-reslist";
}

bool writeLists(const std::string& program, const fs::path& site, const std::vector<std::string>& channels) {
    std::vector<std::string> args{program, site.string()};
    args.insert(args.end(), channels.begin(), channels.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return fail("cannot run " + program + ": " + std::strerror(errno));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || fail(program + " could not write the lists");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    std::error_code ec;
    const fs::path game = fs::absolute(argv[1], ec).lexically_normal();
    const fs::path out = fs::absolute(argv[2], ec).lexically_normal();
    if (!fs::is_regular_file(game / "Home.lua", ec)) {
        fail(game.string() + " is not a game folder: it has no Home.lua");
        return 1;
    }
    const std::string inGame = out.lexically_relative(game).string();
    if (!inGame.empty() && inGame.rfind("..", 0) != 0) {
        fail("OUT must lie outside the game folder");
        return 2;
    }
    // OUT is replaced whole, so it must be empty or an earlier pack: nothing else is ever deleted
    if (fs::exists(out, ec) && !fs::is_empty(out, ec) && !fs::exists(out / "assets" / kMarker, ec)) {
        fail(out.string() + " exists and is not an earlier pack; give an empty or new folder");
        return 2;
    }
    Manifest manifest;
    if (!readManifest(game, &manifest)) return 1;
#ifdef TOVA_PACK_DEFAULT_KEY
    std::fprintf(stderr,
                 "tova-pack: warning: this build has the default TOVA_DATA_KEY, which every copy of the source "
                 "holds; build the app and tova-pack with -DTOVA_DATA_KEY=<your own 32 characters> to ship\n");
#endif

    // built beside OUT and renamed into place, so a failed pack leaves the earlier one as it was
    const fs::path building = out.string() + ".partial-" + std::to_string(::getpid());
    fs::remove_all(building, ec);
    Counts counts;
    int resourceCount = 0;
    Json::Value marker(Json::objectValue);
    marker["format"] = 1;
    marker["scripts"] = "encrypted";
    marker["encrypted"] = Json::Value(Json::arrayValue);
    const fs::path resources = manifest.resources.empty() ? fs::path() : game / manifest.resources;
    Json::Value encrypted(Json::arrayValue);
    bool packed = packAssets(game, building / "assets", manifest, &counts, &encrypted);
    std::vector<std::string> names;  // in name order, so that the same game gives the same file
    for (const Json::Value& name : encrypted) names.push_back(name.asString());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) marker["encrypted"].append(name);
    packed = packed &&
             writeFile(building / "assets" / kMarker, Json::writeString(Json::StreamWriterBuilder(), marker)) &&
             packResources(resources, building / "site" / "res6", manifest, &resourceCount) &&
             writeLists(reslistProgram(), building / "site", manifest.channels);
    if (packed) {
        fs::remove_all(out, ec);  // an earlier pack (checked above) or an empty folder
        fs::rename(building, out, ec);
        packed = !ec || fail("cannot move the pack into " + out.string() + ": " + ec.message());
    }
    if (!packed) {
        fs::remove_all(building, ec);
        return 1;
    }
    std::printf("tova-pack: %s: %d scripts and %d data files encrypted, %d files copied; %d resource files in %s\n",
                out.c_str(), counts.scripts, counts.encrypted, counts.copied, resourceCount, (out / "site").c_str());
    return 0;
}
