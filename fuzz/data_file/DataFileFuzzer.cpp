// An encrypted data file: the whole-file reader, the IV split, AES-CBC and the one-and-zeros unpadding. A file
// that decrypts must survive the round trip through the writer.
#include <cstdlib>

#include "fuzz/FuzzFiles.h"
#include "host/platform/CryptUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("data.bin", data, size);
    std::optional<std::string> plain = CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, path);
    if (plain) {
        std::optional<std::string> again = CryptUtil::encryptData(*plain);
        if (!again || CryptUtil::decryptData(*again) != plain) std::abort();
    }
    return 0;
}
