#include "resources/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/io/FileUtils.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/MD5.h"

namespace {

// Large reads keep the per-call cost of read() and of the digest's update well below the cost of hashing.
constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

bool FileUtil::exist(const std::string& path) {
    return OverlayFileUtils::shared().isFileExist(path.c_str());
}

bool FileUtil::remove(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

std::string FileUtil::digest(const std::string& path) {
    MD5 md5;
    // regular files only: opening a pipe would wait for a writer, and a device may never end
    const int fd = engine::FileUtils::openRegularFile(path);
    if (fd < 0) return md5.toString();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<unsigned char[]> block(new unsigned char[kReadBlock]);
    bool readable = true;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), kReadBlock);
        if (got > 0) {
            md5.update(block.get(), static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            readable = false;  // an I/O error: treated like a file that cannot be opened
            break;
        }
    }
    ::close(fd);
    return readable ? md5.toString() : MD5().toString();
}

std::string FileUtil::digestString(const std::string& text) {
    return MD5(text).toString();
}

bool FileUtil::equal(const std::string& path, const std::string& expected) {
    return digest(path) == expected;
}
