#include "host/platform/CryptUtil.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "DataKey.h"
#include "engine/io/FileUtils.h"

namespace {

static_assert(sizeof(kTovaDataKey) - 1 == CryptUtil::kKeySize, "the data-file key must be 32 bytes");

constexpr std::size_t kBlockSize = 16;
constexpr unsigned char kMarker = 0x80;

// AES with 128-, 192- or 256-bit keys, as the data files' readers have always accepted.
const EVP_CIPHER* cipherFor(std::size_t keyLength) {
    switch (keyLength) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Runs whole blocks through AES-CBC with the library's padding off: the one-and-zeros padding is ours.
std::optional<std::string> cbc(bool encrypt, const char* key, std::size_t keyLength, const std::string& iv,
                               const std::string& input) {
    const EVP_CIPHER* cipher = cipherFor(keyLength);
    if (key == nullptr || cipher == nullptr || iv.size() != CryptUtil::kIvSize) return std::nullopt;
    if (input.size() % kBlockSize != 0 || input.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key);
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1) return std::nullopt;
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    std::string output(input.size(), '\0');
    int written = 0;
    int finished = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finished) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written + finished));
    return output;
}

}  // namespace

std::optional<std::string> CryptUtil::aesCBCDecryptFile(const char* /*key*/, std::size_t keyLength,
                                                        const std::string& path) {
    if (keyLength > kKeySize) return std::nullopt;  // never read past the built-in key
    std::optional<std::string> data = engine::FileUtils::readWholeFile(path, "rb");
    if (!data || data->size() < kIvSize) return std::nullopt;
    return aesCBCDecryptStr(kTovaDataKey, keyLength, data->substr(0, kIvSize), data->substr(kIvSize));
}

std::optional<std::string> CryptUtil::aesCBCDecryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& cipherText) {
    if (cipherText.empty()) return std::nullopt;
    std::optional<std::string> plain = cbc(false, key, keyLength, iv, cipherText);
    if (!plain) return std::nullopt;
    // Unpadding looks at the last block only: its trailing zeros go (at least one byte stays), and the byte before
    // them must be the 0x80 marker, which goes too. Zeros before the marker and earlier blocks are text.
    std::size_t length = plain->size();
    const std::size_t lastBlock = length - kBlockSize;
    while (length > lastBlock + 1 && (*plain)[length - 1] == '\0') --length;
    if (static_cast<unsigned char>((*plain)[length - 1]) != kMarker) return std::nullopt;
    plain->resize(length - 1);
    return plain;
}

std::optional<std::string> CryptUtil::aesCBCEncryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& plainText) {
    // The marker always follows the text, so a text of whole blocks gets a block of padding of its own.
    std::string padded = plainText;
    padded += static_cast<char>(kMarker);
    padded.resize((padded.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
    return cbc(true, key, keyLength, iv, padded);
}

std::optional<std::string> CryptUtil::encryptData(const std::string& plainText) {
    std::string iv(kIvSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(iv.size())) != 1)
        return std::nullopt;  // no entropy source: never fall back to a fixed IV
    std::optional<std::string> cipher = aesCBCEncryptStr(kTovaDataKey, kKeySize, iv, plainText);
    if (!cipher) return std::nullopt;
    return iv + *cipher;
}

std::optional<std::string> CryptUtil::decryptData(const std::string& data) {
    if (data.size() < kIvSize) return std::nullopt;
    return aesCBCDecryptStr(kTovaDataKey, kKeySize, data.substr(0, kIvSize), data.substr(kIvSize));
}
