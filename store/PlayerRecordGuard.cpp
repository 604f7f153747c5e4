/*
 * Packs a role's fields into one byte string, hashes it under the guard's key and keeps the result
 * by role id. refresh replaces the kept seal, verify compares a row with it, and both go through
 * sealOf, so equal fields give equal seals within one guard. A write that is not followed by
 * refresh makes the next verify of the changed row fail.
 */
#include "store/PlayerRecordGuard.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <random>
#include <string>

#include "store/UserInfo.h"

namespace {

void appendInteger(std::string& out, int64_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first so that a text cannot run into the next field: "ab" becomes the eight-byte
// number 2 and then two letters.
void appendText(std::string& out, const std::string& text) {
    appendInteger(out, static_cast<int64_t>(text.size()));
    out += text;
}

// The store reads -0.0 back as 0.0 and any NaN as its own NaN; both must seal alike.
void appendReal(std::string& out, double value) {
    if (value == 0) value = 0;
    int64_t bits = 0;
    // Only a NaN differs from itself; every NaN gets this one bit pattern.
    if (value != value) bits = 0x7ff8000000000000;
    else std::memcpy(&bits, &value, sizeof bits);
    appendInteger(out, bits);
}

}  // namespace

PlayerRecordGuard::PlayerRecordGuard() {
    if (RAND_bytes(m_key.data(), static_cast<int>(m_key.size())) != 1) {
        std::random_device device;  // libcrypto's generator failed; the OS source still serves
        for (unsigned char& byte : m_key) byte = static_cast<unsigned char>(device());
    }
}

PlayerRecordGuard::Seal PlayerRecordGuard::sealOf(const UserInfo& record) const {
    std::string fields;
    appendInteger(fields, record.getId());
    appendInteger(fields, record.getStatus());
    appendText(fields, record.getNickname());
    appendInteger(fields, record.getGender());
    appendText(fields, record.getArea());
    appendInteger(fields, record.getLife());
    appendInteger(fields, record.getCoin());
    appendReal(fields, record.getMoney());
    appendInteger(fields, record.getPayTimes());
    appendInteger(fields, record.getUpdateTime());
    Seal seal{};
    unsigned length = 0;
    HMAC(EVP_sha256(), m_key.data(), static_cast<int>(m_key.size()),
         reinterpret_cast<const unsigned char*>(fields.data()), fields.size(), seal.data(), &length);
    return seal;
}

void PlayerRecordGuard::refresh(const UserInfo& written) {
    m_seals[written.getId()] = sealOf(written);
}

// try_emplace never overwrites an existing seal, so after a mismatch the old one stays and the
// same row fails again until refresh or clear.
bool PlayerRecordGuard::verify(const UserInfo& read) {
    const Seal seal = sealOf(read);
    auto [found, inserted] = m_seals.try_emplace(read.getId(), seal);
    return inserted || found->second == seal;
}
