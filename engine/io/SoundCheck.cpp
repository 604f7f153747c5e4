/*
 * Decides from a sound's first bytes which format it has and whether its header is consistent.
 * check() picks a checker by signature, and that checker reads the header field by field and stops
 * at the first fault. The little-endian readers do no bounds checks, so each checker compares the
 * file's size first. On success why is left as it was. No samples are decoded, so a sound that
 * passes can still fail in the decoder.
 */
#include "engine/io/SoundCheck.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// The bytes 44 AC 00 00 give 0xAC44, or 44100. Without the inner cast, a signed char 0xAC would
// widen to 0xFFFFFFAC and set the bits of the higher bytes. The caller must ensure that at + 3 is
// inside b.
uint32_t little32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

unsigned little16(const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(b[at])) | static_cast<unsigned>(static_cast<uint8_t>(b[at + 1]))
                                                                    << 8;
}

bool startsWith(const std::string& b, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

constexpr unsigned kMaxChannels = 8;
constexpr uint32_t kMinRate = 1000, kMaxRate = 384000;

// RIFF/WAVE: every chunk inside the file, one "fmt " of PCM or float samples whose sizes agree with each other,
// and a non-empty "data" chunk after it.
SoundCheck::Format checkWav(const std::string& b, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return SoundCheck::Format::Unknown;
    };
    if (b.size() < 12) return fail("WAV header cut short");
    bool haveFormat = false;
    unsigned blockAlign = 0;
    size_t at = 12;
    // A chunk is a four-byte name, a four-byte size and a body. The loop condition guarantees body
    // <= b.size(), so the subtraction in the size test cannot wrap.
    while (at + 8 <= b.size()) {
        const uint32_t size = little32(b, at + 4);
        const size_t body = at + 8;
        if (size > b.size() - body) return fail("a WAV chunk runs past the end of the file");
        if (startsWith(b, at, "fmt ")) {
            if (haveFormat) return fail("two WAV format chunks");
            if (size < 16) return fail("WAV format chunk too short");
            unsigned tag = little16(b, body);
            const unsigned channels = little16(b, body + 2);
            const uint32_t rate = little32(b, body + 4);
            const uint32_t byteRate = little32(b, body + 8);
            blockAlign = little16(b, body + 12);
            const unsigned bits = little16(b, body + 14);
            if (tag == 0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
                if (size < 40 || little16(b, body + 16) < 22) return fail("WAV extensible format chunk too short");
                tag = little16(b, body + 24);
            }
            if (tag != 1 && tag != 3) return fail("WAV samples neither PCM nor float");
            if (channels == 0 || channels > kMaxChannels) return fail("WAV channel count out of range");
            if (rate < kMinRate || rate > kMaxRate) return fail("WAV sample rate out of range");
            const bool bitsFit =
                tag == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
            if (!bitsFit) return fail("WAV sample size out of range");
            // 16-bit stereo needs a block of 2 * (16 / 8) = 4 bytes and, at 44100 Hz, a byte rate
            // of 176400. The limits above keep that product within 384000 * 64, which fits 32
            // bits.
            if (blockAlign != channels * (bits / 8)) return fail("WAV block alignment does not match its samples");
            if (byteRate != rate * blockAlign) return fail("WAV byte rate does not match its samples");
            haveFormat = true;
        } else if (startsWith(b, at, "data")) {
            if (!haveFormat) return fail("WAV data before its format");
            // An accepted format has a blockAlign of at least 1, so an empty chunk is rejected
            // here too. Chunks after the data are not examined.
            if (size < blockAlign) return fail("WAV holds no samples");
            return SoundCheck::Format::Wav;
        }
        // A chunk at 12 with size 17 has its body at 20, so the next one starts at 20 + 17 + 1 =
        // 38.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(haveFormat ? "WAV without data" : "WAV without a format chunk");
}

// The first Ogg page, and in it the Vorbis identification header.
SoundCheck::Format checkOgg(const std::string& b, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return SoundCheck::Format::Unknown;
    };
    if (b.size() < 27 || b[4] != 0) return fail("Ogg page header cut short or of an unknown version");
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header, and
    // the first packet comes after that table. With one segment the packet starts at 28, and its
    // 30-byte identification header needs a file of at least 58 bytes.
    const size_t segments = static_cast<uint8_t>(b[26]);
    const size_t packet = 27 + segments;
    if (b.size() < packet + 30) return fail("Ogg stream cut short");
    if (b[packet] != 1 || !startsWith(b, packet + 1, "vorbis")) return fail("Ogg stream is not Vorbis");
    if (little32(b, packet + 7) != 0) return fail("Vorbis version unknown");
    const unsigned channels = static_cast<uint8_t>(b[packet + 11]);
    const uint32_t rate = little32(b, packet + 12);
    const unsigned blocks = static_cast<uint8_t>(b[packet + 28]);
    // Block sizes are stored as powers of two: 0xB8 gives exponents 8 and 11, or 256 and 2048
    // samples. The test below allows 64 through 8192.
    const unsigned small = blocks & 0x0F, large = blocks >> 4;
    if (channels == 0 || channels > kMaxChannels) return fail("Vorbis channel count out of range");
    if (rate < kMinRate || rate > kMaxRate) return fail("Vorbis sample rate out of range");
    if (small < 6 || large > 13 || small > large) return fail("Vorbis block sizes out of range");
    if ((b[packet + 29] & 1) == 0) return fail("Vorbis identification header unframed");
    return SoundCheck::Format::OggVorbis;
}

// An ID3v2 tag that fits the file (if any), then a valid MPEG audio frame header.
SoundCheck::Format checkMp3(const std::string& b, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return SoundCheck::Format::Unknown;
    };
    size_t at = 0;
    if (startsWith(b, 0, "ID3")) {
        if (b.size() < 10) return fail("ID3 tag cut short");
        // Each size byte carries seven bits, so 00 00 02 01 means 2 * 128 + 1 = 257. The size
        // leaves out the ten-byte header and the optional footer, so the frame is expected at 267,
        // or at 277 when flag 0x10 announces a footer.
        uint32_t size = 0;
        for (int i = 6; i < 10; ++i) {
            const auto byte = static_cast<uint8_t>(b[i]);
            if (byte & 0x80) return fail("ID3 tag size malformed");
            size = size << 7 | byte;
        }
        at = 10 + static_cast<size_t>(size) + ((b[5] & 0x10) ? 10 : 0);
    }
    if (b.size() < at + 4) return fail("MP3 without audio frames");
    const auto* h = reinterpret_cast<const uint8_t*>(b.data() + at);
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return fail("MP3 frame header not found");
    // The bytes FF FB 90 give version 3 (MPEG-1), layer 1 (Layer III), bit rate index 9 and sample
    // rate index 0. Bit rate index 0, the free format, is refused below as well.
    const unsigned version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    const unsigned bitrate = h[2] >> 4, rate = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0) return fail("MP3 frame header of a reserved version or layer");
    if (bitrate == 0 || bitrate == 15 || rate == 3)
        return fail("MP3 frame header of a reserved bit rate or sample rate");
    return SoundCheck::Format::Mp3;
}

}  // namespace

SoundCheck::Format SoundCheck::check(const std::string& bytes, std::string* why) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) return checkWav(bytes, why);
    if (startsWith(bytes, 0, "OggS")) return checkOgg(bytes, why);
    if (startsWith(bytes, 0, "ID3") || (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
                                        (static_cast<uint8_t>(bytes[1]) & 0xE0) == 0xE0))
        return checkMp3(bytes, why);
    if (why) *why = bytes.empty() ? "empty" : "not a WAV, Ogg Vorbis or MP3 sound";
    return Format::Unknown;
}

}  // namespace engine
