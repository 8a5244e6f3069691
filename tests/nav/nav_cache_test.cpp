/*
 * Checks the navigation mesh bake cache: a world given a directory stores its bake there, and a
 * later bake of the same geometry and settings loads it instead. The tests compare paths, bake
 * statistics or raw file bytes against a reference bake, and bakeStats().fromCache tells which way
 * a mesh came about. Shared helpers build a small level, run fixed trips over it with the doorway
 * open and then shut, and give a test a scratch directory that is removed afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/nav/nav_world.h"

namespace ah::nav {
namespace {

namespace fs = std::filesystem;

// Two rooms split by a wall with a doorway, and a crate in the left room.
NavGeometry rooms() {
    // Boxes take a centre and half extents, so the two wall pieces cover z 0 to 4 and z 6 to 10,
    // leaving a doorway 2 wide around z = 5.
    NavGeometry g;
    g.addFloor({15, 0, 5}, 30, 10);
    g.addBox({15, 1.5f, 2}, {0.2f, 1.5f, 2});
    g.addBox({15, 1.5f, 8}, {0.2f, 1.5f, 2});
    g.addBox({7, 0.5f, 5}, {1, 0.5f, 1});
    return g;
}

// The third trip stays inside the left room; the others must pass the doorway.
const std::pair<Vec3, Vec3> kTrips[] = {
    {{2, 0, 5}, {28, 0, 5}}, {{2, 0, 1}, {28, 0, 9}}, {{10, 0, 8}, {3, 0, 2}}, {{27, 0, 1}, {1, 0, 9}}};

struct TempDir {
    // Process id and test name keep concurrent test processes apart. The directory itself is not
    // created here, so the bake has to do that.
    fs::path path = fs::temp_directory_path() /
                    ("ah-navcache-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

fs::path onlyCacheFile(const fs::path& dir) {
    fs::path found;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) found = e.path(), ++n;
    EXPECT_EQ(n, 1);
    return found;
}

// The paths of every trip, and again with the doorway carved shut.
std::vector<NavPath> tripsOn(NavWorld& w) {
    // With four trips, results 0 to 3 have the doorway open and 4 to 7 have it shut, so index 4 is
    // trip 0 again.
    std::vector<NavPath> out;
    for (auto [a, b] : kTrips) out.push_back(w.findPath(a, b));
    NavObstacleDesc door;
    door.center = {15, 1, 5};
    // Spans z 3.8 to 6.2, overlapping both wall pieces by 0.2 so that no gap is left.
    door.halfExtents = {0.3f, 1, 1.2f};
    const NavObstacleId id = w.addObstacle(door);
    w.update(0.016f);
    for (auto [a, b] : kTrips) out.push_back(w.findPath(a, b));
    w.removeObstacle(id);
    w.update(0.016f);
    return out;
}

void expectSamePaths(const std::vector<NavPath>& a, const std::vector<NavPath>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].status, b[i].status);
        // Compared exactly, without a tolerance: a loaded mesh has to give the very same floats as
        // a baked one.
        EXPECT_EQ(a[i].length, b[i].length);
        ASSERT_EQ(a[i].corners.size(), b[i].corners.size());
        for (size_t k = 0; k < a[i].corners.size(); ++k) EXPECT_EQ(a[i].corners[k], b[i].corners[k]);
    }
}

TEST(NavBakeCache, LoadedMeshIsTheBakedOne) {
    TempDir dir;
    NavWorld plain;
    ASSERT_TRUE(plain.bake(rooms()));
    const auto expected = tripsOn(plain);
    ASSERT_EQ(expected[0].status, PathStatus::Complete);
    ASSERT_EQ(expected[4].status, PathStatus::Partial);  // the shut doorway

    NavWorld first;
    ASSERT_TRUE(first.bake(rooms(), {}, dir.path));
    EXPECT_FALSE(first.bakeStats().fromCache);
    // Called for its check that exactly one file was stored; the returned path is not needed.
    onlyCacheFile(dir.path);

    NavWorld second;
    ASSERT_TRUE(second.bake(rooms(), {}, dir.path));
    EXPECT_TRUE(second.bakeStats().fromCache);
    EXPECT_EQ(second.bakeStats().polygons, plain.bakeStats().polygons);
    EXPECT_EQ(second.bakeStats().layers, plain.bakeStats().layers);
    EXPECT_EQ(second.polygonOutlines().size(), plain.polygonOutlines().size());
    expectSamePaths(tripsOn(second), expected);
}

TEST(NavBakeCache, OtherGeometryOrSettingsBakeAgain) {
    TempDir dir;
    NavWorld w;
    ASSERT_TRUE(w.bake(rooms(), {}, dir.path));
    NavGeometry moved = rooms();
    // Moving one vertex by a centimetre must already count as different geometry.
    moved.vertices.back().y += 0.01f;
    ASSERT_TRUE(w.bake(moved, {}, dir.path));
    EXPECT_FALSE(w.bakeStats().fromCache);
    NavBakeSettings wider;
    wider.agentRadius = 0.6f;
    ASSERT_TRUE(w.bake(rooms(), wider, dir.path));
    EXPECT_FALSE(w.bakeStats().fromCache);
    // Back to the first inputs: their entry must have survived the two other bakes into the same
    // directory.
    ASSERT_TRUE(w.bake(rooms(), {}, dir.path));
    EXPECT_TRUE(w.bakeStats().fromCache);
}

// A damaged or foreign file in the cache's place is never used: the mesh is
// baked again, gives the same paths, and the file is good again afterwards.
TEST(NavBakeCache, DamagedOrForeignFileIsBakedAgain) {
    NavWorld plain;
    ASSERT_TRUE(plain.bake(rooms()));
    const auto expected = tripsOn(plain);

    auto flipByte = [](size_t at) {
        // The modulo keeps the index inside a file shorter than the offset, and XOR with a
        // non-zero value is certain to change the byte.
        return [at](std::string& bytes) { bytes[at % bytes.size()] ^= 0x5a; };
    };
    // Some cases change the length and others keep it, so a length check alone cannot pass them
    // all.
    const std::pair<const char*, std::function<void(std::string&)>> cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"truncated", [](std::string& b) { b.resize(b.size() / 2); }},
        {"padded", [](std::string& b) { b += "xyz"; }},
        {"payload byte", flipByte(5000)},
        {"last byte", [](std::string& b) { b.back() ^= 1; }},
        {"magic", flipByte(0)},
        {"format", flipByte(8)},
        {"key", flipByte(16)},
        {"size field", flipByte(24)},
        {"foreign text", [](std::string& b) { b = std::string(b.size(), 'a'); }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        {
            NavWorld w;
            ASSERT_TRUE(w.bake(rooms(), {}, dir.path));
        }
        const fs::path file = onlyCacheFile(dir.path);
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage(bytes);
        // The temporary stream closes at the end of this statement, so the damaged bytes are on
        // disk before the next bake.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        NavWorld w;
        ASSERT_TRUE(w.bake(rooms(), {}, dir.path));
        EXPECT_FALSE(w.bakeStats().fromCache);
        expectSamePaths(tripsOn(w), expected);
        // A third world proves that the bake above replaced the damaged file with a loadable one.
        NavWorld again;
        ASSERT_TRUE(again.bake(rooms(), {}, dir.path));
        EXPECT_TRUE(again.bakeStats().fromCache);
    }
}

TEST(NavBakeCache, UnwritableDirectoryStillBakes) {
    TempDir dir;
    fs::create_directories(dir.path.parent_path());
    // A regular file in the way stops directory creation even for root, whom permission bits would
    // not stop.
    std::ofstream(dir.path) << "a file where the directory should be";
    NavWorld w;
    EXPECT_TRUE(w.bake(rooms(), {}, dir.path));
    EXPECT_FALSE(w.bakeStats().fromCache);
    fs::remove(dir.path);
}

// Many tiles, some with two floors: the tiles built on one thread or on
// several make the same stored file, byte for byte.
TEST(NavBakeCache, TheMeshIsTheSameOnAnyNumberOfThreads) {
    NavGeometry g;
    g.addFloor({30, 0, 20}, 60, 40);
    g.addBox({20, 3, 20}, {8, 0.2f, 6});  // a deck with room under it
    for (int i = 0; i < 12; ++i) g.addBox({4.0f + 4.5f * float(i), 1, 6.0f + float(i % 5) * 6}, {0.6f, 1, 0.6f});
    std::vector<char> files[2];
    for (int run = 0; run < 2; ++run) {
        // A new directory per run, so the second run has to bake rather than load the first run's
        // file.
        TempDir dir;
        setBakeThreads(run == 0 ? 1 : 5);
        NavWorld w;
        ASSERT_TRUE(w.bake(g, {}, dir.path));
        EXPECT_GT(w.bakeStats().tilesX * w.bakeStats().tilesZ, 12);
        // More layers than tiles means that at least one tile holds two floors.
        EXPECT_GT(w.bakeStats().layers, w.bakeStats().tilesX * w.bakeStats().tilesZ);
        std::ifstream in(onlyCacheFile(dir.path), std::ios::binary);
        files[run].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The thread count is set outside any world and would otherwise carry over into later tests.
    setBakeThreads(0);
    // Two empty files would compare equal and prove nothing.
    ASSERT_FALSE(files[0].empty());
    EXPECT_TRUE(files[0] == files[1]);
}

}  // namespace
}  // namespace ah::nav
