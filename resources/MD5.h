#pragma once
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

struct evp_md_ctx_st;

// A streaming MD5 digest (RFC 1321) over OpenSSL's libcrypto. Feed bytes with update(), then read digest() or
// toString(); the first of those finishes the computation, and later updates are ignored until reset().
class MD5 {
public:
    static constexpr std::size_t kDigestSize = 16;

    MD5();
    MD5(const void* input, std::size_t length);
    explicit MD5(const std::string& text);
    explicit MD5(std::ifstream& stream);
    ~MD5();
    MD5(MD5&&) noexcept;
    MD5& operator=(MD5&&) noexcept;
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    void update(const void* input, std::size_t length);
    void update(const std::string& text);
    // Reads a good stream to its end in blocks of 1024 bytes and closes it; a failed or finished stream feeds
    // nothing.
    void update(std::ifstream& stream);
    void reset();

    // The 16-byte digest.
    const unsigned char* digest();
    // The digest as 32 lower-case hexadecimal characters.
    std::string toString();

    // Lower-case hexadecimal of any byte run, high nibble first.
    static std::string toHex(const unsigned char* bytes, std::size_t length);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
    unsigned char m_digest[kDigestSize] = {};
    bool m_finished = false;
};
