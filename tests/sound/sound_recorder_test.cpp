// What --record-sound writes: the game's loopback mix as a WAV file that
// other tools read (sox measures the chase cue from it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/game.h"
#include "app/sound_recorder.h"
#include "platform/audio/audio_components.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Each byte goes through uint8_t because a plain char may be signed, and a byte such as 0xAC would
// then sign-extend over the higher bits. Bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller
// must make sure that at + 3 lies inside the string.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(SoundRecorder, WritesTheGamesSimulatedSecondsAsStereoPcm) {
    const fs::path dir = fs::temp_directory_path() / ("ah_sound_recorder_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav";
    {
        GameOptions options;
        options.root = AH_SOURCE_DIR;
        options.dataDir = dir / "data";
        options.soundFile = wav;
        // The game lives in this inner scope so that it is destroyed, and the recording ended,
        // before the file is read back.
        Game game(options);
        ASSERT_TRUE(game.start());
        if (audio(game.world()).server().backend() != AudioBackend::Loopback) GTEST_SKIP() << "no loopback here";
        World& w = game.world();
        // Listener and source sit on one entity, so no distance between them can make the
        // heartbeat quieter.
        Entity& e = w.createEntity("Heart");
        e.addComponent<AudioListener>();
        auto& source = e.addComponent<AudioSource>();
        source.clip = "sounds/heartbeat.wav";
        source.loop = true;
        source.Play();
        game.runHeadless(1.5);
    }
    std::ifstream in(wav, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header checks read fixed offsets up to byte 43, so a shorter file has to stop the test
    // here.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(b, 24), uint32_t(SoundRecorder::kSampleRate));
    EXPECT_EQ(b.substr(36, 4), "data");
    const uint32_t bytes = le32(b, 40);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 gives 36, plus the
    // sample data.
    EXPECT_EQ(le32(b, 4), 36 + bytes);
    EXPECT_EQ(b.size(), 44 + size_t(bytes));
    // A second and a half of simulated time, stereo, 16 bits: within a frame.
    EXPECT_NEAR(double(bytes) / 4, SoundRecorder::kSampleRate * 1.5, SoundRecorder::kSampleRate / 60.0 + 1);
    // Counts 16-bit samples of either channel whose magnitude exceeds 100, so near silence does
    // not pass.
    size_t loud = 0;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        if (std::abs(int16_t(uint16_t(uint8_t(b[i])) | uint16_t(uint8_t(b[i + 1])) << 8)) > 100) ++loud;
    EXPECT_GT(loud, 1000u) << "the heartbeat is in it";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ah
