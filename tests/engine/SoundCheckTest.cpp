/*
 * Feeds sound headers built in memory to SoundCheck::check and expects either the recognised
 * format or Unknown with a fitting reason. The WAV builder derives each field from the others
 * unless a case overrides it, so a case can spoil one value and leave the rest consistent. No
 * sound files or audio device are involved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/io/SoundCheck.h"

using engine::SoundCheck;

namespace {

// The defaults describe a sound file: mono, 16-bit, with 64 bytes or 32 samples of data. Cases
// name only what they change, in the order of declaration, as designated initializers require.
struct WavFormat {
    uint16_t tag = 1, channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Minus one marks a field as not given because zero is a value that some cases need to write.
    int blockAlign = -1, byteRate = -1;  // -1: what the others make
    uint32_t dataSize = 64;
    int dataSizeInHeader = -1;  // -1: dataSize
};

std::string wav(const WavFormat& f) {
    std::string out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    // Two channels of 16 bits give 4. The division drops a remainder, so 12 bits count as 1 byte
    // and 4 bits as 0.
    const uint16_t align = f.blockAlign >= 0 ? f.blockAlign : f.channels * (f.bits / 8);
    out += "RIFF";
    // The outer size follows the bytes really appended; an overridden data size changes the data
    // chunk's header alone.
    u32(36 + f.dataSize);
    out += "WAVEfmt ";
    // The byte rate is made from the alignment after any override, so a case with zero alignment
    // also gets a matching byte rate of zero.
    u32(16), u16(f.tag), u16(f.channels), u32(f.rate), u32(f.byteRate >= 0 ? f.byteRate : f.rate * align), u16(align),
        u16(f.bits);
    out += "data";
    u32(f.dataSizeInHeader >= 0 ? f.dataSizeInHeader : f.dataSize);
    out.append(f.dataSize, '\0');
    return out;
}

// The first Ogg page with a Vorbis identification header.
std::string ogg(uint8_t channels, uint32_t rate) {
    std::string out = "OggS";
    // These zeros fill the page header up to the segment count, which is its 27th and last fixed
    // byte.
    out += std::string(22, '\0');
    out += '\x01';  // one segment
    out += '\x1e';  // of 30 bytes
    // The packet adds up to the 30 bytes declared above: 7 for this, 4 for the version, 1 for
    // channels, 4 for the rate, 12 for bit rates and 2 at the end.
    out += "\x01vorbis";
    out += std::string(4, '\0');  // version 0
    out += static_cast<char>(channels);
    out.append(reinterpret_cast<const char*>(&rate), 4);
    out += std::string(12, '\0');  // bit rates
    out += '\xb8';                 // block sizes 256 and 2048
    out += '\x01';                 // framing
    return out;
}

}  // namespace

TEST(SoundCheck, SoundHeadersPass) {
    EXPECT_EQ(SoundCheck::check(wav({})), SoundCheck::Format::Wav);
    EXPECT_EQ(SoundCheck::check(wav({.channels = 2, .rate = 44100, .bits = 8})), SoundCheck::Format::Wav);
    // Tag 3 is floating-point samples, accepted here with 32 bits.
    EXPECT_EQ(SoundCheck::check(wav({.tag = 3, .bits = 32})), SoundCheck::Format::Wav);
    EXPECT_EQ(SoundCheck::check(ogg(2, 44100)), SoundCheck::Format::OggVorbis);
    EXPECT_EQ(SoundCheck::check(std::string("\xff\xfb\x90\x64", 4) + std::string(400, '\0')), SoundCheck::Format::Mp3);
    // The tag's header takes 10 bytes and declares 2 more, so the audio frame has to be looked for
    // at byte 12.
    std::string tagged = std::string("ID3\x03\x00\x00\x00\x00\x00\x02", 10) + "xx" + "\xff\xfb\x90\x64";
    EXPECT_EQ(SoundCheck::check(tagged), SoundCheck::Format::Mp3);
}

TEST(SoundCheck, UnsoundHeadersAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Some cases depend on exact sizes. Cutting a WAV at 36 bytes keeps the 12-byte RIFF header
    // and the 24-byte format chunk, and nothing of the data chunk. An ID3 size uses seven bits of
    // each byte, so 7f 7f declares 127 x 128 + 127 = 16383 bytes behind a 10-byte header.
    const Case cases[] = {
        {"no channels", wav({.channels = 0, .blockAlign = 0}), "channel"},
        {"zero block alignment", wav({.blockAlign = 0}), "block alignment"},
        {"block alignment too small", wav({.channels = 2, .blockAlign = 2}), "block alignment"},
        {"zero sample rate", wav({.rate = 0}), "sample rate"},
        {"byte rate that disagrees", wav({.byteRate = 7}), "byte rate"},
        {"12-bit samples", wav({.bits = 12}), "sample size"},
        {"ADPCM", wav({.tag = 2, .bits = 4}), "neither PCM nor float"},
        {"data past the end", wav({.dataSize = 64, .dataSizeInHeader = 1 << 30}), "past the end"},
        {"no samples", wav({.dataSize = 0}), "no samples"},
        {"cut before data", wav({}).substr(0, 36), "without data"},
        {"RIFF header alone", std::string("RIFF\x10\x00\x00\x00WAVE", 12), "without a format"},
        {"Ogg without channels", ogg(0, 44100), "channel"},
        {"Ogg of another codec", "OggS" + std::string(22, '\0') + "\x01\x1e" + "\x80theora" + std::string(40, '\0'),
         "not Vorbis"},
        {"MP3 of a reserved rate", std::string("\xff\xfb\x9c\x64", 4), "reserved"},
        {"ID3 tag past the end", std::string("ID3\x03\x00\x00\x00\x00\x7f\x7f", 10), "without audio frames"},
        {"MIDI", "MThd\x00\x00\x00\x06", "not a WAV"},
        {"empty", "", "empty"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(SoundCheck::check(c.bytes, &why), SoundCheck::Format::Unknown) << c.what;
        // Matching the reason shows that the intended check refused the header, not another one
        // that happened to fail first.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}
