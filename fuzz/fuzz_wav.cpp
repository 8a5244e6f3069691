// The WAV reader: any bytes decode to PCM or to an error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ah::audio::PcmData pcm;
    std::string why;
    ah::audio::decodeWav(std::span<const uint8_t>(data, size), pcm, why);
    return 0;
}
