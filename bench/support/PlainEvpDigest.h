#pragma once
// The MD5 of a file through a plain libcrypto loop over reads of block bytes: the yardstick the digests of the
// resource code are measured against.
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>

#include "resources/MD5.h"

inline std::string plainEvpDigest(const std::string& path, std::size_t block) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[block]);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t got;
    while ((got = ::read(fd, buffer.get(), block)) > 0) EVP_DigestUpdate(context, buffer.get(), static_cast<size_t>(got));
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return MD5::toHex(digest, length);
}
