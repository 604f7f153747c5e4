#pragma once
#include <array>
#include <cstdint>
#include <map>

class UserInfo;

// The in-memory tamper check of the player records. Every role the store writes (or first reads in this process)
// gets a seal: an HMAC-SHA256 of all its fields under a key drawn at random when the process starts. Reading the
// row back must match its seal, so a row changed behind the store's back (the store's key is derived from the
// device and can be recomputed) or a seal changed in memory is caught. Nothing is kept in plain values, so a
// memory scanner finds no life or coin count to change here.
class PlayerRecordGuard {
public:
    PlayerRecordGuard();

    // The row as it is now being written.
    void refresh(const UserInfo& written);
    // Whether the row read matches its seal; a role without a seal (a new process) is sealed as read and passes.
    bool verify(const UserInfo& read);
    void clear() { m_seals.clear(); }

protected:
    using Seal = std::array<unsigned char, 32>;
    std::map<int64_t, Seal> m_seals;

private:
    Seal sealOf(const UserInfo& record) const;

    std::array<unsigned char, 32> m_key;
};
