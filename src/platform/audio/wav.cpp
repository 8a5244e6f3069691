#include "platform/audio/wav.h"

#include <bit>
#include <cstring>

namespace ah::audio {
namespace {

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

bool fail(PcmData& out, std::string& error, const char* why) {
    out = PcmData{};
    error = why;
    return false;
}

}  // namespace

bool decodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
    out = PcmData{};
    const uint8_t* p = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12) return fail(out, error, "file too short for a RIFF header");
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return fail(out, error, "not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = p + pos;
        const uint32_t chunkSize = readU32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return fail(out, error, "truncated format chunk");
            uint16_t tag = readU16(chunk + 8);
            channels = readU16(chunk + 10);
            rate = readU32(chunk + 12);
            bits = readU16(chunk + 22);
            if (tag == kFormatExtensible) {
                // The sub-format GUID starts with the plain format tag.
                if (chunkSize < 40 || available < 40) return fail(out, error, "truncated extensible format chunk");
                tag = readU16(chunk + 8 + 24);
            }
            if (tag != kFormatPcm) return fail(out, error, "not integer PCM");
            if (channels != 1 && channels != 2) return fail(out, error, "only mono and stereo are supported");
            if (bits != 8 && bits != 16) return fail(out, error, "only 8-bit and 16-bit samples are supported");
            if (rate == 0 || rate > 384000) return fail(out, error, "bad sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(out, error, "data chunk before format chunk");
            if (chunkSize > available) return fail(out, error, "truncated data chunk");
            const std::size_t bytesPerFrame = std::size_t(channels) * (bits / 8);
            const std::size_t frames = chunkSize / bytesPerFrame;
            const uint8_t* d = chunk + 8;
            out.channels = channels;
            out.sampleRate = int(rate);
            out.samples.resize(frames * channels);
            if (bits == 16 && std::endian::native == std::endian::little) {
                std::memcpy(out.samples.data(), d, out.samples.size() * sizeof(int16_t));
            } else if (bits == 16) {
                for (std::size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = int16_t(readU16(d + 2 * i));
            } else {
                for (std::size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = int16_t((int(d[i]) - 128) << 8);
            }
            error.clear();
            return true;
        }
        // Chunks are padded to an even size.
        const std::size_t next = body + std::size_t(chunkSize) + (chunkSize & 1u);
        if (next <= pos) break;
        pos = next;
    }
    return fail(out, error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace ah::audio
