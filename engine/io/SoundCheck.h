#pragma once
#include <string>

namespace engine {

// The header of a sound file, checked before the audio library sees it: sounds come from the network too, and the
// library's decoders trust what a header declares (a WAV that declares no channels divides by zero in them).
// Three formats pass, recognised by their signature alone: WAV (PCM or float samples), Ogg Vorbis and MP3.
class SoundCheck {
public:
    enum class Format { Unknown, Wav, OggVorbis, Mp3 };
    // The format when the header is sound, else Unknown with the reason in why.
    static Format check(const std::string& bytes, std::string* why = nullptr);
};

}  // namespace engine
