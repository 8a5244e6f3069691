/*
 * Turns simulated time into a count of audio frames, renders that many through the audio server on
 * each present() and keeps them in memory. Nothing reaches the disk before the destructor, which
 * hands the whole buffer to writeWav() and logs the outcome, so a run that ends without destroying
 * the recorder leaves no recording.
 */
#include "app/sound_recorder.h"

#include <cmath>
#include <fstream>

#include "platform/audio/audio_components.h"
#include "platform/core/log.h"

namespace ah {

SoundRecorder::SoundRecorder(World& world, std::filesystem::path file) : m_world(world), m_file(std::move(file)) {}

SoundRecorder::~SoundRecorder() {
    std::string error;
    if (!writeWav(m_file, m_samples, kSampleRate, error)) log::error("sound recording: ", error);
    else log::info("sound recording: ", m_samples.size() / 2, " frames written to ", m_file.string());
}

void SoundRecorder::present() {
    // Carries the fraction that floor() leaves over: at 144 frames a second a step owes 306.25
    // frames, so three calls render 306 and the fourth about 307.
    m_owed += double(m_world.time().frameDeltaTime) * kSampleRate;
    auto frames = int(std::floor(m_owed));
    if (frames <= 0) return;
    m_owed -= frames;
    std::vector<int16_t> part = audio(m_world).server().renderLoopbackInt16(frames);
    m_samples.insert(m_samples.end(), part.begin(), part.end());
}

bool SoundRecorder::writeWav(const std::filesystem::path& file, const std::vector<int16_t>& interleaved, int rate,
                             std::string& error) {
    std::ofstream out(file, std::ios::binary);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const auto bytes = uint32_t(interleaved.size() * sizeof(int16_t));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight bytes: 36 remaining header bytes plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(2);  // stereo
    u32(uint32_t(rate));
    // Bytes per second: two channels of two bytes each, so 44100 gives 176400.
    u32(uint32_t(rate) * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (int16_t s : interleaved) u16(uint16_t(s));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace ah
