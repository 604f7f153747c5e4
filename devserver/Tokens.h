#pragma once
#include <string>

namespace devserver {

// Random identifiers and tokens, and the one-way form in which tokens are kept (never in the clear).
class Tokens {
public:
    // bytes random bytes as lower-case hexadecimal.
    static std::string random(size_t bytes);
    static std::string hash(const std::string& token);
    // Compares in time independent of where the texts differ.
    static bool sameHash(const std::string& a, const std::string& b);
};

}  // namespace devserver
