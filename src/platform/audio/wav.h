// A small RIFF/WAVE reader for the game's sound clips. It accepts integer PCM
// (8-bit unsigned or 16-bit signed little-endian), mono or stereo, in a plain
// or extensible format chunk; anything else is rejected with a reason, never
// guessed at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ah::audio {

struct PcmData {
    int channels = 0;             // 1 or 2
    int sampleRate = 0;           // frames per second, 1..384000
    std::vector<int16_t> samples; // interleaved; 8-bit input is widened to 16-bit

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double lengthSeconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Decodes a whole WAV file held in memory. On failure returns false and sets
// `error` to a short reason ("truncated data chunk", ...); `out` is then empty.
// A data chunk that claims more bytes than the file holds is a failure: a
// half-copied file must not pass as a shorter sound.
bool decodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error);

// Where the samples of a WAV file lie, read from its first bytes: a process
// that keeps no samples (the silent back end) needs a clip's length, not its
// data. The checks are decodeWav's, word for word, with `size` the whole
// file's length; NeedMore when `head` ends before the data chunk's header.
struct WavLayout {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::size_t dataOffset = 0;  // of the first sample
    std::size_t frames = 0;

    double lengthSeconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};
enum class WavScan { Ok, Failed, NeedMore };
WavScan scanWav(std::span<const uint8_t> head, std::size_t size, WavLayout& out, std::string& error);

}  // namespace ah::audio
