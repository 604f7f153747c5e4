#include "devserver/Tokens.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <mutex>

namespace devserver {

namespace {

std::string hex(const CryptoPP::byte* data, size_t size) {
    std::string out;
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(out), false);
    encoder.Put(data, size);
    encoder.MessageEnd();
    return out;
}

}  // namespace

std::string Tokens::random(size_t bytes) {
    static std::mutex mutex;  // the pool is not safe to share between threads
    static CryptoPP::AutoSeededRandomPool pool;
    std::string raw(bytes, '\0');
    std::lock_guard<std::mutex> lock(mutex);
    pool.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(raw.data()), raw.size());
    return hex(reinterpret_cast<const CryptoPP::byte*>(raw.data()), raw.size());
}

std::string Tokens::hash(const std::string& token) {
    CryptoPP::SHA256 sha;
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    sha.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(token.data()), token.size());
    return hex(digest, sizeof digest);
}

bool Tokens::sameHash(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace devserver
