// The tile layers' run-length code: every buffer comes back as it went in,
// within the size the tile cache allocates, and a damaged stream is refused.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/nav/nav_internal.h"

namespace ah::nav::detail {
namespace {

std::vector<unsigned char> repeated(std::initializer_list<unsigned char> pattern, size_t n) {
    std::vector<unsigned char> v;
    while (v.size() < n)
        for (unsigned char c : pattern) v.push_back(c);
    v.resize(n);
    return v;
}

TEST(NavTileCodec, EveryBufferComesBackWithinTheBound) {
    std::mt19937 rng(7);
    std::vector<unsigned char> noise(5000);
    for (auto& b : noise) b = static_cast<unsigned char>(rng());
    std::vector<unsigned char> runs;
    for (int len : {1, 2, 3, 127, 128, 129, 130, 256, 257, 4})
        runs.insert(runs.end(), size_t(len), static_cast<unsigned char>(len));
    const std::vector<std::vector<unsigned char>> cases = {
        {}, {9}, {9, 9}, {9, 9, 9}, repeated({0}, 6912), repeated({1, 2}, 3001), repeated({5, 6, 6}, 3000),
        repeated({5, 5, 6, 6, 7}, 999), noise, runs,
    };
    RunLengthCompressor codec;
    for (size_t c = 0; c < cases.size(); ++c) {
        const auto& in = cases[c];
        const int bound = codec.maxCompressedSize(int(in.size()));
        std::vector<unsigned char> packed(size_t(bound) + 1);
        int packedSize = -1;
        ASSERT_TRUE(dtStatusSucceed(codec.compress(in.data(), int(in.size()), packed.data(), bound, &packedSize))) << c;
        EXPECT_LE(packedSize, bound) << c;
        std::vector<unsigned char> out(in.size() + 1);
        int outSize = -1;
        ASSERT_TRUE(dtStatusSucceed(codec.decompress(packed.data(), packedSize, out.data(), int(in.size()), &outSize)))
            << c;
        out.resize(size_t(outSize));
        EXPECT_EQ(out, in) << c;
    }
    std::vector<unsigned char> flat = repeated({3}, 6912), packed(7000);
    int packedSize = 0;
    ASSERT_TRUE(dtStatusSucceed(codec.compress(flat.data(), int(flat.size()), packed.data(), 7000, &packedSize)));
    EXPECT_LT(packedSize, 120);  // a flat floor's layer is a few dozen bytes
}

TEST(NavTileCodec, ADamagedStreamIsRefused) {
    RunLengthCompressor codec;
    std::vector<unsigned char> out(64);
    int n = 0;
    const std::vector<std::vector<unsigned char>> bad = {
        {5, 1, 2},   // six bytes promised, two there
        {200},       // a run without its byte
        {128, 0},    // a header never written
        {130, 1},    // 127 bytes into a buffer of 64
    };
    for (const auto& b : bad) EXPECT_TRUE(dtStatusFailed(codec.decompress(b.data(), int(b.size()), out.data(), 64, &n)));
}

}  // namespace
}  // namespace ah::nav::detail
