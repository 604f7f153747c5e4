#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// A flat folder of files served by name (the devserver's, and one a studio publishes with tova-reslist). Only
// regular files directly inside the folder are listed or read: a name with a path separator, a hidden name or a
// link is never served. The folder is read again at every call, so files a developer adds show up at once.
class ResourceFolder {
public:
    // The digest list's name: a folder published as a static site holds it beside the files it describes.
    static constexpr char kDigestList[] = "md5.xml";

    explicit ResourceFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The files the lists below name. A name that the lists cannot hold exactly (invalid UTF-8, a control character
    // or a character XML forbids) is left out, so one odd file cannot spoil the lists for every client.
    std::vector<std::string> names() const;
    // The files left out of the lists.
    std::vector<std::string> unlisted() const;
    // The names joined with commas, the resource list clients fetch.
    std::string list() const;
    // The key/value XML of every file's lower-case MD5, the form clients compare downloaded files with.
    std::string md5Xml() const;
    std::optional<std::string> read(const std::string& name) const;

    static bool plainName(const std::string& name);
    static bool listableName(const std::string& name);
    static std::string contentType(const std::string& name);
    static std::string md5(const std::string& bytes);

private:
    std::vector<std::string> files(bool listable) const;

    std::filesystem::path dir_;
};

}  // namespace devserver
