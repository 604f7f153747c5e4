/*
 * Offers the plain files of one folder as resources: their names, digests, bytes and content
 * types. files() does the selection, and names() and unlisted() split it by whether an XML
 * document can hold the name. The comma-separated list and the digest document are both built from
 * names(), so they cover the same files apart from any that cannot be read. Nothing is cached;
 * each call looks at the folder again.
 */
#include "devserver/ResourceFolder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "resources/FileUtil.h"

namespace devserver {

namespace {

std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The length of the UTF-8 sequence at text[i] when it encodes a character XML documents may hold, else 0.
size_t xmlCharAt(const std::string& text, size_t i) {
    // Past the end this gives 0, which is no continuation byte, so a sequence cut off by the end
    // of the name is refused below.
    auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    unsigned lead = byte(i);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xe0) == 0xc0 ? 2
                    : (lead & 0xf0) == 0xe0 ? 3
                    : (lead & 0xf8) == 0xf0 ? 4
                                            : 0;
    if (length == 0) return 0;
    // The mask removes the length marker from the lead byte: 0x1f for two bytes, 0x0f for three,
    // 0x07 for four. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7fu >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    // Indexed by length, the smallest code that needs that many bytes: C0 AF decodes to 0x2F,
    // below 0x80, and is refused.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff) return 0;  // overlong or beyond Unicode
    // Stricter than XML itself, which permits tab and line breaks.
    if (code < 0x20 || code == 0x7f) return 0;                 // control characters
    // Surrogate halves and these two noncharacters are outside XML's character range.
    if ((code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff) return 0;
    return length;
}

}  // namespace

bool ResourceFolder::listableName(const std::string& name) {
    for (size_t i = 0; i < name.size();) {
        size_t length = xmlCharAt(name, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool ResourceFolder::plainName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;  // also refuses "." and ".."
    // The explicit length 5 keeps the NUL in the set; without it the string would end before it.
    // Separators would lead out of the folder, and a comma would split a name in list().
    return name.find_first_of(std::string("/\\:,\0", 5)) == std::string::npos;
}

std::vector<std::string> ResourceFolder::files(bool listable) const {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string name = entry.path().filename().string();
        if (name == kDigestList) continue;  // the digests of the others, never a resource of its own
        // is_regular_file follows links, so links need their own test.
        if (plainName(name) && entry.is_regular_file(ec) && !entry.is_symlink(ec) && listableName(name) == listable)
            out.push_back(name);
    }
    // Directory order is unspecified; sorting makes the answers repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ResourceFolder::names() const {
    return files(true);
}

// These names are left out of both lists, yet read() accepts them, as it only asks for a plain
// name.
std::vector<std::string> ResourceFolder::unlisted() const {
    return files(false);
}

std::string ResourceFolder::list() const {
    std::string out;
    for (const std::string& name : names()) out += (out.empty() ? "" : ",") + name;
    return out;
}

std::string ResourceFolder::md5Xml() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const std::string& name : names()) {
        std::optional<std::string> bytes = read(name);
        // A file that has vanished or become unreadable since the listing is omitted.
        if (bytes) out += "    <string name=\"" + xmlEscape(name) + "\">" + md5(*bytes) + "</string>\n";
    }
    return out + "</resources>\n";
}

std::optional<std::string> ResourceFolder::read(const std::string& name) const {
    if (!plainName(name)) return std::nullopt;
    std::filesystem::path path = dir_ / name;
    std::error_code ec;
    // symlink_status does not follow links, so a link is refused here just as files() leaves it
    // out.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file gives an empty string, which callers can tell from the nullopt of a failed
    // read.
    bytes << in.rdbuf();
    return bytes.str();
}

// Endings are compared case-sensitively, so "A.PNG" gets the general binary type.
std::string ResourceFolder::contentType(const std::string& name) {
    auto ends = [&](const char* suffix) {
        std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(".png")) return "image/png";
    if (ends(".jpg")) return "image/jpeg";
    if (ends(".xml") || ends(".plist")) return "application/xml";
    if (ends(".json") || ends(".config")) return "application/json";
    if (ends(".txt")) return "text/plain; charset=utf-8";
    if (ends(".mp3")) return "audio/mpeg";
    if (ends(".wav")) return "audio/wav";
    return "application/octet-stream";
}

std::string ResourceFolder::md5(const std::string& bytes) {
    return FileUtil::digestString(bytes);
}

}  // namespace devserver
