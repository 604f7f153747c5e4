/*
 * Encrypts and decrypts data with AES in CBC mode, either under a key the caller passes or under
 * the built-in data key. Data sealed with the built-in key is laid out as a 16-byte IV followed by
 * the ciphertext, in memory and in files alike, so the callers split it there and hand both parts
 * to the string functions. Failures come back as nullopt; Crypto++ exceptions are caught here.
 */
#include "host/CryptUtil.h"

#include <crypto++/aes.h>
#include <crypto++/filters.h>
#include <crypto++/modes.h>
#include <crypto++/osrng.h>

#include <cstdio>

#include "DataKey.h"
#include "engine/io/FileUtils.h"

namespace {

// The array's size counts the closing zero of the string literal, hence the minus one.
static_assert(sizeof(kTovaDataKey) - 1 == CryptUtil::kKeySize, "the data-file key must be 32 bytes");

const CryptoPP::byte* bytes(const std::string& s) {
    return reinterpret_cast<const CryptoPP::byte*>(s.data());
}

// Crypto++ answers with the nearest length AES accepts, so only an exact 16, 24 or 32 equals its
// own answer: 20 gives 24 and is refused.
bool validKeyAndIv(std::size_t keyLength, const std::string& iv) {
    return CryptoPP::AES::StaticGetValidKeyLength(keyLength) == keyLength && iv.size() == CryptUtil::kIvSize;
}

}  // namespace

// The key argument is ignored: the first keyLength bytes of the built-in key decrypt the file, so
// 16 selects AES-128 with the key's first half.
std::optional<std::string> CryptUtil::aesCBCDecryptFile(const char* /*key*/, std::size_t keyLength,
                                                        const std::string& path) {
    if (keyLength > kKeySize) return std::nullopt;  // never read past the built-in key
    std::optional<std::string> data = engine::FileUtils::readWholeFile(path, "rb");
    if (!data || data->size() < kIvSize) return std::nullopt;
    return aesCBCDecryptStr(kTovaDataKey, keyLength, data->substr(0, kIvSize), data->substr(kIvSize));
}

std::optional<std::string> CryptUtil::aesCBCDecryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& cipherText) {
    if (key == nullptr || !validKeyAndIv(keyLength, iv)) return std::nullopt;
    // Padding adds at least one byte, so even an empty text encrypts to one block; an empty or
    // partial-block input cannot be a result of aesCBCEncryptStr.
    if (cipherText.empty() || cipherText.size() % CryptoPP::AES::BLOCKSIZE != 0) return std::nullopt;
    try {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption(reinterpret_cast<const CryptoPP::byte*>(key),
                                                                 keyLength, bytes(iv));
        std::string plain;
        // Crypto++'s one-and-zeros unpadding strips the zeros of the last block (keeping at least one byte) and
        // then requires the 0x80 marker; a missing marker throws InvalidCiphertext.
        CryptoPP::StringSource source(
            cipherText, true,
            new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plain),
                                                     CryptoPP::BlockPaddingSchemeDef::ONE_AND_ZEROS_PADDING));
        return plain;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> CryptUtil::aesCBCEncryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& plainText) {
    if (key == nullptr || !validKeyAndIv(keyLength, iv)) return std::nullopt;
    try {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption(reinterpret_cast<const CryptoPP::byte*>(key),
                                                                 keyLength, bytes(iv));
        std::string cipher;
        // The source pumps the whole text through while it is constructed and owns the filter and
        // sink made with new, so cipher is complete on the next line. A text of 5 bytes gives 16,
        // one of 16 gives 32, because the 0x80 marker then needs a block of its own.
        CryptoPP::StringSource source(
            plainText, true,
            new CryptoPP::StreamTransformationFilter(encryption, new CryptoPP::StringSink(cipher),
                                                     CryptoPP::BlockPaddingSchemeDef::ONE_AND_ZEROS_PADDING));
        return cipher;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> CryptUtil::encryptData(const std::string& plainText) {
    // Sized first because the generator writes straight into the string's buffer. Each call draws
    // a new IV, so equal texts give different results.
    std::string iv(kIvSize, '\0');
    try {
        CryptoPP::AutoSeededRandomPool rng;
        rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(iv.data()), iv.size());
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;  // no entropy source: never fall back to a fixed IV
    }
    std::optional<std::string> cipher = aesCBCEncryptStr(kTovaDataKey, kKeySize, iv, plainText);
    if (!cipher) return std::nullopt;
    // The IV travels in front because decryptData needs it: 5 bytes of text become 16 + 16 = 32
    // bytes.
    return iv + *cipher;
}

std::optional<std::string> CryptUtil::decryptData(const std::string& data) {
    // Guards the split below; exactly 16 bytes pass here but leave an empty ciphertext, which
    // aesCBCDecryptStr refuses.
    if (data.size() < kIvSize) return std::nullopt;
    return aesCBCDecryptStr(kTovaDataKey, kKeySize, data.substr(0, kIvSize), data.substr(kIvSize));
}
