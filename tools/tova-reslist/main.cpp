// tova-reslist: the resource lists of a folder of resource files, for a resource update served by any static web
// server. ROOT/res6/ holds the files; written are ROOT/res6.list and ROOT/res6.list.CHANNEL (the names, joined with
// commas) and ROOT/res6/md5.xml (every file's MD5), the lists the devserver serves for the same folder.
//   tova-reslist ROOT [CHANNEL...]    channels default to Official_and
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "devserver/ResourceFolder.h"
#include "engine/io/FileUtils.h"

namespace {

namespace fs = std::filesystem;

int usage() {
    std::fprintf(stderr,
                 "usage: tova-reslist ROOT [CHANNEL...]\n"
                 "  lists the files of ROOT/res6/ in ROOT/res6.list, ROOT/res6.list.CHANNEL (default channel\n"
                 "  Official_and) and their digests in ROOT/res6/md5.xml\n");
    return 2;
}

// A channel becomes part of a file name: the same characters the devserver's list route takes.
bool plainChannel(const std::string& channel) {
    if (channel.empty()) return false;
    for (char c : channel)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Written beside its place and then renamed over it, so a web server never hands out half a list.
bool publish(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".partial";
    if (!engine::FileUtils::writeFileData(partial.string(), text)) {
        std::fprintf(stderr, "tova-reslist: cannot write %s\n", partial.c_str());
        fs::remove(partial);
        return false;
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "tova-reslist: cannot write %s: %s\n", path.c_str(), error.message().c_str());
        fs::remove(partial, error);
        return false;
    }
    return true;
}

// A name the lists leave out, with its bytes shown as escapes where they are not printable.
std::string printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const fs::path root = argv[1];
    std::vector<std::string> channels(argv + 2, argv + argc);
    if (channels.empty()) channels.push_back("Official_and");
    for (const std::string& channel : channels) {
        if (!plainChannel(channel)) {
            std::fprintf(stderr, "tova-reslist: channel %s: only letters, digits, \"_\" and \"-\"\n",
                         printable(channel).c_str());
            return 2;
        }
    }
    const fs::path files = root / "res6";
    std::error_code error;
    if (!fs::is_directory(files, error)) {
        std::fprintf(stderr, "tova-reslist: %s is not a folder\n", files.c_str());
        return 1;
    }

    const devserver::ResourceFolder folder(files);
    for (const std::string& name : folder.unlisted())
        std::fprintf(stderr, "tova-reslist: res6/%s is left out of the lists: they cannot hold its name exactly\n",
                     printable(name).c_str());
    const std::string list = folder.list();
    bool written = publish(files / devserver::ResourceFolder::kDigestList, folder.md5Xml());
    written = written && publish(root / "res6.list", list);
    for (const std::string& channel : channels) written = written && publish(root / ("res6.list." + channel), list);
    if (!written) return 1;
    std::printf("tova-reslist: %zu files listed in %s\n", folder.names().size(), root.c_str());
    return 0;
}
