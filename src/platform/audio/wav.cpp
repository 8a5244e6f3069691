/*
 * Finds the samples in a WAV file by walking its chunks and turns them into interleaved 16-bit
 * values. scanWav needs only the leading bytes and the file's full length: it checks the format
 * chunk, then stops at the data chunk and reports where the samples lie. If the head ends too
 * early it answers NeedMore, and the next call starts again from the front, as no state is kept.
 * decodeWav passes the whole file as the head, then copies or widens the samples from the offset
 * found.
 */
#include "platform/audio/wav.h"

#include <bit>
#include <cstring>

namespace ah::audio {
namespace {

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is made unsigned 32-bit before its shift: as an int, a top byte of 0x80 or more would
// not fit after moving 24 places.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

WavScan scanWav(std::span<const uint8_t> head, std::size_t size, WavLayout& out, std::string& error) {
    out = WavLayout{};
    auto failed = [&](const char* why) {
        out = WavLayout{};
        error = why;
        return WavScan::Failed;
    };
    const uint8_t* p = head.data();
    // The file's length is tested before the head's, so a 10-byte file fails at once instead of
    // asking for bytes that do not exist.
    if (size < 12) return failed("file too short for a RIFF header");
    if (head.size() < 12) return WavScan::NeedMore;
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return failed("not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        if (pos + 8 > head.size()) return WavScan::NeedMore;
        const uint8_t* chunk = p + pos;
        const uint32_t chunkSize = readU32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return failed("truncated format chunk");
            if (body + 16 > head.size()) return WavScan::NeedMore;
            uint16_t tag = readU16(chunk + 8);
            channels = readU16(chunk + 10);
            rate = readU32(chunk + 12);
            bits = readU16(chunk + 22);
            if (tag == kFormatExtensible) {
                // The sub-format GUID starts with the plain format tag.
                if (chunkSize < 40 || available < 40) return failed("truncated extensible format chunk");
                if (body + 40 > head.size()) return WavScan::NeedMore;
                tag = readU16(chunk + 8 + 24);
            }
            if (tag != kFormatPcm) return failed("not integer PCM");
            if (channels != 1 && channels != 2) return failed("only mono and stereo are supported");
            if (bits != 8 && bits != 16) return failed("only 8-bit and 16-bit samples are supported");
            if (rate == 0 || rate > 384000) return failed("bad sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return failed("data chunk before format chunk");
            // Measured against the whole file, not the head, so a scan can succeed without the
            // samples being loaded.
            if (chunkSize > available) return failed("truncated data chunk");
            // Between 1 and 4, never zero, because of the format checks. For 16-bit stereo it is
            // 4, so a 10-byte data chunk gives 2 frames and its last 2 bytes are left out.
            const std::size_t bytesPerFrame = std::size_t(channels) * (bits / 8);
            out.channels = channels;
            out.sampleRate = int(rate);
            out.bits = bits;
            out.dataOffset = body;
            out.frames = chunkSize / bytesPerFrame;
            error.clear();
            return WavScan::Ok;
        }
        // Chunks are padded to an even size.
        const std::size_t next = body + std::size_t(chunkSize) + (chunkSize & 1u);
        // A position that did not advance means the sum wrapped round; going on could loop
        // forever.
        if (next <= pos) break;
        pos = next;
    }
    return failed(haveFormat ? "no data chunk" : "no format chunk");
}

bool decodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
    out = PcmData{};
    WavLayout layout;
    if (scanWav(bytes, bytes.size(), layout, error) != WavScan::Ok) return false;  // never NeedMore: it is all here
    const uint8_t* d = bytes.data() + layout.dataOffset;
    out.channels = layout.channels;
    out.sampleRate = layout.sampleRate;
    out.samples.resize(layout.frames * std::size_t(layout.channels));
    if (layout.bits == 16 && std::endian::native == std::endian::little) {
        std::memcpy(out.samples.data(), d, out.samples.size() * sizeof(int16_t));
    } else if (layout.bits == 16) {
        for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(readU16(d + 2 * i));
    } else {
        // Unsigned bytes centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t((int(d[i]) - 128) << 8);
    }
    return true;
}

}  // namespace ah::audio
