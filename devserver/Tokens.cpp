#include "devserver/Tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

#include "resources/MD5.h"

namespace devserver {

std::string Tokens::random(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // libcrypto's generator is safe to share between threads; a token must never come from a weaker source
    if (!raw.empty() && RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) std::abort();
    return MD5::toHex(raw.data(), raw.size());
}

std::string Tokens::hash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1) std::abort();
    return MD5::toHex(digest, length);
}

bool Tokens::sameHash(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace devserver
