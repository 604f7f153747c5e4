#pragma once
#include <string>

// File-system helpers and MD5 digests of files and strings; all functions are static and report failure by their
// result, never by an exception.
class FileUtil {
public:
    // The data-directory check of the host's file utilities: a relative name is looked for in the data directory
    // only, an absolute path where it is.
    static bool exist(const std::string& path);
    // True when the file was deleted.
    static bool remove(const std::string& path);
    // MD5 of the file's bytes as 32 lower-case hexadecimal characters; a file that cannot be read, and anything
    // that is not a regular file (a pipe, a device, a directory), gives the digest of empty input at once. The
    // file is streamed, never held whole in memory.
    static std::string digest(const std::string& path);
    // MD5 of the bytes of text, 32 lower-case hexadecimal characters.
    static std::string digestString(const std::string& text);
    // Whether digest(path) is exactly expected (case-sensitive).
    static bool equal(const std::string& path, const std::string& expected);
};
