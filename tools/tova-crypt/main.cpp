// tova-crypt: writes and reads the host's encrypted data files under the build's data-file key.
//   tova-crypt encrypt IN OUT   a random 16-byte IV, then IN encrypted (AES-256-CBC, one-and-zeros padding)
//   tova-crypt decrypt IN OUT   the plaintext of IN
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/io/FileUtils.h"
#include "host/platform/CryptUtil.h"

namespace {

bool writeFile(const char* path, const std::string& data) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;  // a full disk often shows only when the buffer is flushed
        error = errno;
    }
    if (!written) {
        std::remove(path);  // leave no half-written data file behind
        errno = error;
    }
    return written;
}

int usage() {
    std::fprintf(stderr, "usage: tova-crypt encrypt IN OUT\n       tova-crypt decrypt IN OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const bool encrypt = std::strcmp(argv[1], "encrypt") == 0;
    if (!encrypt && std::strcmp(argv[1], "decrypt") != 0) return usage();
    const char* inPath = argv[2];
    const char* outPath = argv[3];

    std::optional<std::string> input = engine::FileUtils::readWholeFile(inPath, "rb");
    if (!input) {
        std::fprintf(stderr, "tova-crypt: cannot read %s: %s\n", inPath, std::strerror(errno));
        return 1;
    }
    std::optional<std::string> output = encrypt ? CryptUtil::encryptData(*input) : CryptUtil::decryptData(*input);
    if (!output) {
        if (encrypt)
            std::fprintf(stderr, "tova-crypt: cannot encrypt %s\n", inPath);
        else
            std::fprintf(stderr,
                         "tova-crypt: %s does not decrypt (not a data file of this key: too short, "
                         "not whole blocks, or bad padding)\n",
                         inPath);
        return 1;
    }
    if (!writeFile(outPath, *output)) {
        std::fprintf(stderr, "tova-crypt: cannot write %s: %s\n", outPath, std::strerror(errno));
        return 1;
    }
    return 0;
}
