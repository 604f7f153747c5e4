#include "resources/MD5.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace {

// Fetched once: an implicit fetch on every reset would cost more than hashing a short string.
const EVP_MD* md5Algorithm() {
    static const EVP_MD* algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return algorithm;
}

}  // namespace

void MD5::ContextDeleter::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

MD5::MD5() : m_context(EVP_MD_CTX_new()) {
    // Without a context or the algorithm no digest can be made at all; a wrong digest would be worse than stopping.
    if (!m_context || !md5Algorithm()) std::abort();
    reset();
}

MD5::MD5(const void* input, std::size_t length) : MD5() {
    update(input, length);
}

MD5::MD5(const std::string& text) : MD5() {
    update(text);
}

MD5::MD5(std::ifstream& stream) : MD5() {
    update(stream);
}

MD5::~MD5() = default;
MD5::MD5(MD5&&) noexcept = default;
MD5& MD5::operator=(MD5&&) noexcept = default;

void MD5::reset() {
    if (!m_context) m_context.reset(EVP_MD_CTX_new());  // a moved-from digest starts over
    if (!m_context) std::abort();
    EVP_DigestInit_ex(m_context.get(), md5Algorithm(), nullptr);
    m_finished = false;
}

void MD5::update(const void* input, std::size_t length) {
    if (m_finished || !m_context || input == nullptr || length == 0) return;
    EVP_DigestUpdate(m_context.get(), input, length);
}

void MD5::update(const std::string& text) {
    update(text.data(), text.size());
}

void MD5::update(std::ifstream& stream) {
    if (!stream.good()) return;
    char block[1024];
    while (stream) {
        stream.read(block, sizeof block);
        if (stream.gcount() > 0) update(block, static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.is_open()) stream.close();
}

const unsigned char* MD5::digest() {
    if (!m_finished && m_context) {
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), m_digest, &length);
        m_finished = true;
    }
    return m_digest;
}

std::string MD5::toString() {
    return toHex(digest(), kDigestSize);
}

std::string MD5::toHex(const unsigned char* bytes, std::size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (std::size_t i = 0; i < length; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return text;
}
