// Renders what the player hears to a WAV file: the loopback device mixed
// once a frame for the frame's simulated time, written when the world ends.
// For listening to a scenario (the chase cue rising and falling, the mix of
// the ambience under the footsteps) and measuring it with sox.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

class SoundRecorder final : public EngineSystem {
public:
    static constexpr int kSampleRate = 44100;  // the loopback device's rate; stereo

    SoundRecorder(World& world, std::filesystem::path file);
    ~SoundRecorder() override;  // writes the file

    void present() override;

    // 16-bit stereo PCM at `rate` as a WAV file; false (with `error`) when it cannot be written.
    static bool writeWav(const std::filesystem::path& file, const std::vector<int16_t>& interleaved, int rate,
                         std::string& error);

private:
    World& m_world;
    std::filesystem::path m_file;
    std::vector<int16_t> m_samples;
    double m_owed = 0;  // frames of sound the simulated time has run ahead of the file
};

}  // namespace ah
