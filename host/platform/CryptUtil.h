#pragma once
#include <cstddef>
#include <optional>
#include <string>

// AES-256-CBC with one-and-zeros padding: the format of the host's encrypted data files (scripts, level files).
// A data file is a 16-byte IV followed by the ciphertext; there is no header or checksum, so a file that fails to
// decrypt is recognised only by its length or its padding. Every failure is an empty optional, never an exception.
class CryptUtil {
public:
    static constexpr std::size_t kIvSize = 16;
    static constexpr std::size_t kKeySize = 32;

    // Decrypts the data file at path with the built-in key. The key argument is ignored (the key is a build setting
    // held here, so no caller can supply another); keyLength bytes of the built-in key are used, and the readers
    // pass kKeySize.
    static std::optional<std::string> aesCBCDecryptFile(const char* key, std::size_t keyLength,
                                                        const std::string& path);
    // Decrypts one buffer with the given key and IV and removes the padding.
    static std::optional<std::string> aesCBCDecryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& cipherText);
    // The writer's half: pads and encrypts one buffer with the given key and IV.
    static std::optional<std::string> aesCBCEncryptStr(const char* key, std::size_t keyLength, const std::string& iv,
                                                       const std::string& plainText);

    // A whole data file under the built-in key: a fresh random IV followed by the ciphertext.
    static std::optional<std::string> encryptData(const std::string& plainText);
    // The plaintext of a whole data file (IV and ciphertext) under the built-in key.
    static std::optional<std::string> decryptData(const std::string& data);
};
