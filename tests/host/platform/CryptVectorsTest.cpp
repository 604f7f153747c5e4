#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/platform/CryptUtil.h"

namespace {

std::string unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

const std::string kIv = "IV-0123456789abc";

std::string keyOf(std::size_t length) {
    if (length == 16) return "fedcba9876543210";
    if (length == 24) return "0123456789abcdefGHIJKLMN";
    return "0123456789abcdef0123456789ABCDEF";
}

// Ciphertexts written by the data-file format's first implementation; every later one must reproduce them.
struct Vector {
    std::size_t keyLength;
    const char* plainHex;
    const char* cipherHex;
};
const Vector kVectors[] = {
    {16, "", "24350e726ebe3cf7eb0c3b69a115cae4"},
    {16, "61", "42dca632ec0186377572e9fedca55b2f"},
    {16, "30313233343536373839616263646566", "8e5ba9e25209359689ed614db324cd49d1c6fd09c4764beacc94798d4e30e876"},
    {24, "", "7c414e5e7c4313d42728c9d35313474e"},
    {24, "61", "59e77d0490ac904d4ccc9bb8b8e90fb4"},
    {24, "30313233343536373839616263646566", "31d8c8fefba947f77e4f05ea03b97c4be17d56f5c52c8b03d9ccab45e1266df0"},
    {32, "", "487ce2987bc49abf86e31c136baf0e06"},
    {32, "61", "39541ba88ef18e0e84b5b1d8779fd892"},
    {32, "72657475726e2031", "f2ce43536325a180ca212fb4c7dd96ec"},
    {32, "303132333435363738396162636465", "01ff101fe5c7452c48b07f9361fa8e30"},
    {32, "30313233343536373839616263646566", "67f013943e4a38e7c4f57ed309a8e7c0d4da9e2083c92a3a31d8db4ca942141c"},
    {32, "78203d2031000000", "0b1946c534e356c8eb52fd8ae5abee8c"},
    {32, "6162636465666768696a6b6c6d6e6f80", "98ec94f6cb9cb72f5cc93f857613920b1791936ffa36c4e255dbe84d9ed4587e"},
    {32, "00000000000000000000000000000000", "23b799cf04111c6f82d0a2e7d179627141d20463a9c0e7690ec34632feece241"},
    {32,
     "54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f673b20746865206c617a792064"
     "6f6720736c65657073206f6e2e",
     "5f9e9962f13863c14c087e9c277d91a9781c1856e0aae0736fbb1bc5b3489466fa923041d536ef3e3318e0262e853e4d48052e4ec232f7"
     "0211c709ac8147aa41d457fbb42deb560fe421dfc5b89325b4"},
};

TEST(CryptVectors, EncryptionAndDecryptionReproduceTheRecordedCiphertexts) {
    for (const Vector& v : kVectors) {
        const std::string key = keyOf(v.keyLength);
        const std::string plain = unhex(v.plainHex);
        const std::string cipher = unhex(v.cipherHex);
        EXPECT_EQ(CryptUtil::aesCBCEncryptStr(key.data(), key.size(), kIv, plain), cipher)
            << v.keyLength << "-byte key, plaintext " << v.plainHex;
        EXPECT_EQ(CryptUtil::aesCBCDecryptStr(key.data(), key.size(), kIv, cipher), plain)
            << v.keyLength << "-byte key, plaintext " << v.plainHex;
    }
}

// Ciphertexts whose last block decrypts to the given raw bytes: the unpadding drops the trailing zeros of the last
// block and then needs the 0x80 marker; nullptr marks a refused ciphertext.
TEST(CryptVectors, UnpaddingAcceptsAndRefusesAsBefore) {
    const std::string key = keyOf(32);
    const std::pair<const char*, const char*> cases[] = {
        {"52d182b5ee023916cf2b1ed603827d96", "61626380"},  // "abc" 0x80 0x80 then zeros: one marker is text
        {"c87bb76e41d9b89d3b63786bad67f37e", "61620000"},  // zeros before the marker are text
        {"01ff101fe5c7452c48b07f9361fa8e30", "303132333435363738396162636465"},  // marker in the last byte
        {"487ce2987bc49abf86e31c136baf0e06", ""},                                // a padding block alone
        {"67f013943e4a38e7c4f57ed309a8e7c0d4da9e2083c92a3a31d8db4ca942141c", "30313233343536373839616263646566"},
        {"23b799cf04111c6f82d0a2e7d1796271", nullptr},  // all zeros
        {"67f013943e4a38e7c4f57ed309a8e7c0", nullptr},  // no marker at all
        {"5a2aa7d14220cb25354fbde767cc7ba0", nullptr},  // a marker followed by a non-zero byte
    };
    for (const auto& [cipherHex, plainHex] : cases) {
        std::optional<std::string> plain = CryptUtil::aesCBCDecryptStr(key.data(), key.size(), kIv, unhex(cipherHex));
        if (plainHex == nullptr)
            EXPECT_FALSE(plain) << cipherHex;
        else
            EXPECT_EQ(plain, unhex(plainHex)) << cipherHex;
    }
}

// A data file that tova-crypt wrote under the default build key before the crypto library was changed.
TEST(CryptVectors, AnEarlierDataFileStillDecrypts) {
#ifndef TOVA_DEFAULT_DATA_KEY
    GTEST_SKIP() << "the build uses its own data-file key";
#endif
    std::ifstream in(TOVA_TEST_DATA_DIR "/level7.lua", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, TOVA_TEST_DATA_DIR "/level7.dat"), expected);
}

}  // namespace
