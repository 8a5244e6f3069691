/*
 * Builds small WAV files in memory, well-formed or broken in one chosen way, and checks that the
 * decoder, the header scan and the world's clip loading agree on what is playable and how long it
 * lasts. Specs go through makeWav to bytes, and the bytes go either straight to decodeWav and
 * scanWav or through a temporary file to loadClip. The worlds here use the silent back end, so no
 * sound device is needed. Tests that read real sounds need the source tree's assets folder at run
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_world.h"
#include "platform/audio/wav.h"
#include "platform/core/log.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

const fs::path kSounds = fs::path(AH_SOURCE_DIR) / "assets" / "sounds";

// Low byte first, as RIFF stores numbers, whatever the host's own order: 22050 is 0x5622 and goes
// out as 0x22, 0x56.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}
// Copies exactly four characters without a terminator, so a shorter tag must be padded by the
// caller, as "fmt " is with its space.
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// The defaults describe a playable header, 16-bit mono PCM, so a case names just the fields it
// changes. Designated initialisers must follow the declaration order, so moving a field here
// breaks the cases below.
struct WavSpec {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 22050;
    std::vector<uint8_t> data;
    bool oddChunkFirst = false;  // an odd-sized chunk the reader must skip, padding included
    bool dataBeforeFormat = false;
    int32_t dataSizeDelta = 0;   // claim more (or fewer) bytes than are there
};

// The format and data chunks are built apart from the file, so that they can be appended in either
// order.
std::vector<uint8_t> makeWav(const WavSpec& s) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0);  // patched below
    putTag(b, "WAVE");
    std::vector<uint8_t> fmt;
    putTag(fmt, "fmt ");
    put32(fmt, 16);
    put16(fmt, s.format);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    // Bytes per second, then bytes per frame: 8-bit stereo at 8000 Hz gives 16000 and 2.
    put32(fmt, s.rate * s.channels * s.bits / 8);
    put16(fmt, uint16_t(s.channels * s.bits / 8));
    put16(fmt, s.bits);
    std::vector<uint8_t> data;
    putTag(data, "data");
    // The claimed size may differ from the bytes that follow: four bytes with a delta of 2 claim
    // six, which makes the file truncated.
    put32(data, uint32_t(int32_t(s.data.size()) + s.dataSizeDelta));
    data.insert(data.end(), s.data.begin(), s.data.end());
    if (s.oddChunkFirst) {
        putTag(b, "LIST");
        put32(b, 3);
        // Three bytes of content and one of padding. RIFF chunks start on even offsets and the
        // padding is not counted in the size, so a reader that advances by 3 lands one byte early
        // and misses the next tag.
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    if (s.dataBeforeFormat) {
        b.insert(b.end(), data.begin(), data.end());
        b.insert(b.end(), fmt.begin(), fmt.end());
    } else {
        b.insert(b.end(), fmt.begin(), fmt.end());
        b.insert(b.end(), data.begin(), data.end());
    }
    // The RIFF size leaves out its own tag and size field: a plain file with two 16-bit mono
    // frames is 48 bytes long and stores 40.
    const uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers notice
// through the size or the decode.
std::vector<uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Wav, DecodesEightBitStereoPastAnOddChunk) {
    WavSpec s;
    s.channels = 2;
    s.bits = 8;
    s.rate = 8000;
    s.data = {0, 255, 128, 192};  // two frames
    s.oddChunkFirst = true;
    audio::PcmData pcm;
    std::string why;
    ASSERT_TRUE(audio::decodeWav(makeWav(s), pcm, why)) << why;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 8000);
    // Eight-bit WAV samples are unsigned around 128, so each becomes (v - 128) * 256: 0 gives
    // -32768, 255 gives 32512 and 192 gives 16384.
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{-32768, 32512, 0, 16384}));
    EXPECT_DOUBLE_EQ(pcm.lengthSeconds(), 2.0 / 8000);
}

TEST(Wav, RejectsWhatItCannotPlay) {
    const std::vector<uint8_t> twoFrames = {1, 0, 2, 0};
    // The reason is a fragment of the expected message, so the wording around it may change but
    // each case must fail for its own cause.
    struct Case {
        const char* name;
        WavSpec spec;
        const char* reason;
    } cases[] = {
        {"float samples", {.format = 3, .bits = 32, .data = {0, 0, 0, 0}}, "not integer PCM"},
        {"24-bit", {.bits = 24, .data = {0, 0, 0}}, "8-bit and 16-bit"},
        {"six channels", {.channels = 6, .data = twoFrames}, "mono and stereo"},
        {"zero rate", {.rate = 0, .data = twoFrames}, "sample rate"},
        {"data first", {.data = twoFrames, .dataBeforeFormat = true}, "before format"},
        {"truncated", {.data = twoFrames, .dataSizeDelta = 2}, "truncated"},
    };
    for (const Case& c : cases) {
        audio::PcmData pcm;
        std::string why;
        EXPECT_FALSE(audio::decodeWav(makeWav(c.spec), pcm, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        // A refused file must leave no samples behind, not even part of them.
        EXPECT_TRUE(pcm.samples.empty()) << c.name;
    }
    audio::PcmData pcm;
    std::string why;
    // Twelve bytes, as long as the RIFF and WAVE header, so it is the tags that rule this text out
    // and not its length.
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    EXPECT_FALSE(audio::decodeWav(text, pcm, why));
    EXPECT_FALSE(audio::decodeWav({}, pcm, why));
}

// The generator fixes this clip at exactly four seconds.
TEST(Wav, LoadsAGeneratedAssetWithItsLength) {
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    const std::string path = (kSounds / "growl.wav").string();
    AudioClipHandle clip = world.loadClip(path);
    EXPECT_NEAR(world.clipLength(clip), 4.0, 1e-3);
    EXPECT_EQ(world.loadClip(path), clip);  // cached by path
}

// Every checked-in sound is the format the game ships: 16-bit mono at 22050 or
// 44100 Hz, non-empty and not clipped flat against full scale.
TEST(Wav, EveryAssetIsShippableMono) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kSounds)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        const std::string name = entry.path().filename().string();
        const std::vector<uint8_t> bytes = readAll(entry.path());
        audio::PcmData pcm;
        std::string why;
        // An assertion, not an expectation: the checks below mean nothing without decoded samples,
        // so the first unreadable asset ends the test.
        ASSERT_TRUE(audio::decodeWav(bytes, pcm, why)) << name << ": " << why;
        EXPECT_EQ(pcm.channels, 1) << name;
        EXPECT_TRUE(pcm.sampleRate == 22050 || pcm.sampleRate == 44100) << name;
        EXPECT_GT(pcm.lengthSeconds(), 0.05) << name;
        int atFullScale = 0;
        // Up to three samples may touch full scale, as a normalised peak can; a fourth counts as
        // clipping.
        for (int16_t s : pcm.samples) atFullScale += (s == 32767 || s == -32768);
        EXPECT_LT(atFullScale, 4) << name << " is clipped";
        EXPECT_GT(audioRms(pcm.samples), 0.005f) << name << " is nearly silent";
    }
    // Without a lower bound the loop would also pass over an empty folder.
    EXPECT_GE(count, 30);
}

TEST(Wav, BrokenOrMissingFileIsLoggedAndPlaysAsSilence) {
    const fs::path dir = fs::temp_directory_path() / ("ah_audio_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> bytes = readAll(kSounds / "growl.wav");
    ASSERT_GT(bytes.size(), 1000u);
    // The header survives the cut and still claims the full data size, so this is a truncated file
    // and not an unrecognised one. The size check above keeps the half well past the header.
    bytes.resize(bytes.size() / 2);
    const fs::path truncated = dir / "half.wav";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      std::streamsize(bytes.size()));

    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    for (const fs::path& p : {truncated, dir / "absent.wav"}) {
        std::vector<std::string> lines;
        // The sink writes to a vector local to this pass, so it is removed right after the load,
        // before that vector goes away.
        const int sink = log::addSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
        AudioClipHandle clip = world.loadClip(p.string());
        log::removeSink(sink);
        ASSERT_EQ(lines.size(), 1u) << p;
        EXPECT_NE(lines[0].find(p.string()), std::string::npos) << lines[0];
        // The failed load still yields a usable handle, to a clip of zero length, so callers can
        // play it without a check of their own.
        EXPECT_TRUE(bool(clip));
        EXPECT_EQ(world.clipLength(clip), 0.0);
        AudioSourceHandle src = world.createSource();
        world.setClip(src, clip);
        world.play(src);
        EXPECT_FALSE(world.isPlaying(src));
    }
    fs::remove_all(dir);
}

// The silent back end reads only a file's first bytes: from any prefix the
// header scan either asks for more or answers as the whole decode does.
TEST(Wav, HeaderScanOfAnyPrefixAgreesWithTheWholeDecode) {
    const std::vector<uint8_t> twoFrames = {1, 0, 2, 0};
    std::vector<std::vector<uint8_t>> files = {
        makeWav({.data = twoFrames}),
        makeWav({.channels = 2, .bits = 8, .rate = 8000, .data = {0, 255, 128, 192}, .oddChunkFirst = true}),
        makeWav({.format = 3, .bits = 32, .data = {0, 0, 0, 0}}),
        makeWav({.rate = 0, .data = twoFrames}),
        makeWav({.data = twoFrames, .dataBeforeFormat = true}),
        makeWav({.data = twoFrames, .dataSizeDelta = 2}),
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1},
        {'h', 'e', 'l', 'l', 'o'},
        readAll(kSounds / "growl.wav"),
    };
    for (size_t f = 0; f < files.size(); ++f) {
        const std::vector<uint8_t>& bytes = files[f];
        audio::PcmData pcm;
        std::string decodeWhy;
        const bool decoded = audio::decodeWav(bytes, pcm, decodeWhy);
        // The sizes sit on and around the boundaries of a plain file: 12 ends the RIFF header, 20
        // the format chunk's tag and size, and 44 is where the samples begin (12 + 24 + 8).
        for (size_t n : {size_t(0), size_t(4), size_t(12), size_t(20), size_t(30), size_t(43), size_t(44), size_t(60),
                         bytes.size()}) {
            // Files shorter than a listed size are scanned whole, so "hello" is tried at 0, 4 and
            // then 5 bytes.
            n = std::min(n, bytes.size());
            audio::WavLayout layout;
            std::string why;
            // The full file size goes in beside the prefix, so a data chunk claiming more than the
            // file holds can be refused without reading that far.
            const audio::WavScan scan = audio::scanWav(std::span(bytes.data(), n), bytes.size(), layout, why);
            if (n == bytes.size()) {
                EXPECT_NE(scan, audio::WavScan::NeedMore) << "file " << f;
            }
            if (scan == audio::WavScan::NeedMore) continue;
            EXPECT_EQ(scan == audio::WavScan::Ok, decoded) << "file " << f << " from " << n << " bytes";
            if (decoded) {
                EXPECT_EQ(layout.channels, pcm.channels);
                EXPECT_EQ(layout.sampleRate, pcm.sampleRate);
                EXPECT_EQ(layout.frames, pcm.frames());
                EXPECT_EQ(layout.lengthSeconds(), pcm.lengthSeconds());
            } else {
                // The message must match word for word, so the log reads the same whichever path
                // refused the file.
                EXPECT_EQ(why, decodeWhy) << "file " << f << " from " << n << " bytes";
            }
        }
    }
}

// A header longer than the first bytes the silent back end reads (a long
// chunk before the format) is read whole instead, to the same length.
TEST(Wav, ALongHeaderIsReadWholeForItsLength) {
    const fs::path dir = fs::temp_directory_path() / ("ah_audio_head_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 2000 bytes of 16-bit mono are 1000 frames, one second at 1000 Hz.
    std::vector<uint8_t> bytes = makeWav({.rate = 1000, .data = std::vector<uint8_t>(2000, 7)});
    std::vector<uint8_t> junk;
    putTag(junk, "LIST");
    put32(junk, 20000);
    junk.resize(junk.size() + 20000, 'x');
    // Offset 12 lies just past "WAVE", so the format chunk moves back by 20008 bytes, to offset
    // 20020.
    bytes.insert(bytes.begin() + 12, junk.begin(), junk.end());
    const fs::path file = dir / "long_header.wav";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    EXPECT_DOUBLE_EQ(world.clipLength(world.loadClip(file.string())), 1.0);
    fs::remove_all(dir);
}
