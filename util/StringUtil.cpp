/*
 * Formats, trims, splits and upper-cases text, returning new strings and leaving the arguments
 * untouched. formatInteger lets takesOneInteger inspect a text before it reaches format, since a
 * conversion that does not match the passed int would be undefined behaviour.
 */
#include "util/StringUtil.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::string StringUtil::format(const char* fmt, ...) {
    if (fmt == nullptr) return {};
    // The extra byte is for the terminator. vsnprintf cuts longer output to fit and returns the
    // full length, so only a negative result matters below.
    char buffer[kFormatLimit + 1];
    va_list args;
    va_start(args, fmt);
    const int written = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (written < 0) return {};  // an encoding error leaves the buffer undefined
    return buffer;
}

namespace {
// Accepts flags and a width before d or i: "%03d of 100%%" passes, as does a text with no
// conversion. "%s", "%ld", "%.2d", "%*d" and "%d/%d" are refused.
bool takesOneInteger(const char* text) {
    int integers = 0;
    for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p, '%')) {
        ++p;
        if (*p == '%') {
            // Steps over the second percent sign too, or it would be taken for the start of a
            // conversion.
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        // A percent sign at the end of the text stops at the terminator and is refused here.
        if (*p != 'd' && *p != 'i') return false;
        if (++integers > 1) return false;
    }
    return true;
}
}  // namespace

std::string StringUtil::formatInteger(const char* text, int n) {
    if (text == nullptr) return {};
    // A refused text skips formatting altogether, so a "%%" in it stays doubled.
    if (!takesOneInteger(text)) return text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return format(text, n);
#pragma GCC diagnostic pop
}

std::string StringUtil::toupper(const std::string& s) {
    std::string result = s;
    // Not std::toupper: its mapping follows the current locale, and the callers (the device identifier) need
    // the same text whatever locale the process runs in.
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string StringUtil::trim(const std::string& s) {
    static constexpr char kTrimmed[] = " \r\n";
    const std::size_t first = s.find_first_not_of(kTrimmed);
    // Empty text, or text made only of trimmed characters, ends here, so last below is always a
    // valid position.
    if (first == std::string::npos) return {};
    const std::size_t last = s.find_last_not_of(kTrimmed);
    return s.substr(first, last - first + 1);
}

std::vector<std::string> StringUtil::split(const std::string& s, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return {s};  // an empty delimiter would match everywhere and never advance
    std::size_t start = 0;
    for (std::size_t found = s.find(delimiter); found != std::string::npos; found = s.find(delimiter, start)) {
        pieces.push_back(s.substr(start, found - start));
        // Continues after the whole delimiter: splitting "a--b" at "--" finds 1, stores "a" and
        // resumes at 3.
        start = found + delimiter.size();
    }
    // When s ends with the delimiter, start equals its size, which substr accepts and answers with
    // an empty piece.
    pieces.push_back(s.substr(start));
    return pieces;
}
