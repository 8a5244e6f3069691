#include "platform/nav/nav_components.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/nav/register_nav.h"

namespace ah {
namespace {

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Entity& staticBox(World& w, const char* name, Vec3 position, Vec3 size) {
    Entity& e = w.createEntity(name);
    e.setStatic(true);
    e.transform().setPosition(position);
    e.addComponent<NavBox>().size = size;
    return e;
}

// Floor slabs 0.2 thick with their walkable top at y = 0.
// L corridor: an arm along +X over x in [0, 20], z in [0, 4], and one along +Z
// over x in [16, 20], z in [0, 20].
void buildLCorridor(World& w) {
    staticBox(w, "ArmX", {10, -0.1f, 2}, {20, 0.2f, 4});
    staticBox(w, "ArmZ", {18, -0.1f, 10}, {4, 0.2f, 20});
}

// Two rooms, x in [0, 15] and [15, 30], z in [0, 10], split by a wall at
// x = 15 with a doorway between z = 4 and z = 6.
void buildDoorwayRooms(World& w) {
    staticBox(w, "Floor", {15, -0.1f, 5}, {30, 0.2f, 10});
    staticBox(w, "WallSouth", {15, 1.5f, 2}, {0.4f, 3, 4});
    staticBox(w, "WallNorth", {15, 1.5f, 8}, {0.4f, 3, 4});
}

NavMeshAgent& makeAgent(World& w, Vec3 at, float speed = 5) {
    Entity& e = w.createEntity("Teacher");
    e.transform().setPosition(at);
    auto& a = e.addComponent<NavMeshAgent>();
    a.speed = speed;
    a.acceleration = 50;
    return a;
}

TEST(NavMeshAgentComponent, ReachesTheDestinationAndMovesItsEntity) {
    World w;
    buildLCorridor(w);
    NavMeshAgent& a = makeAgent(w, {2, 0, 2});
    a.baseOffset = 1;
    a.stoppingDistance = 0.5f;

    ASSERT_TRUE(a.setDestination({18, 0, 18}));
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    // Round the corner: longer than the straight line.
    EXPECT_GT(a.remainingDistance(), distance(Vec3{2, 0, 2}, Vec3{18, 0, 18}) + 1);

    w.runFrames(2);
    const Transform& t = a.transform();
    EXPECT_GT(a.velocity().magnitude(), 0.1f);
    EXPECT_GT(t.position().x, 2.01f);
    // On the mesh (within a voxel of the floor) plus the base offset.
    EXPECT_FLOAT_EQ(t.position().y, a.serverAgent()->position().y + 1);
    EXPECT_NEAR(t.position().y, 1, w.system<NavSystem>()->bakeSettings().cellHeight + 0.01f);
    // Heading +X turns the entity's yaw towards 90 degrees.
    EXPECT_GT(t.eulerAngles().y, 0.5f);
    EXPECT_LT(t.eulerAngles().y, 91);

    w.runSeconds(12);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 0.01f);
    EXPECT_LT(horizontalDistance(t.position(), {18, 0, 18}), 0.6f);
    EXPECT_LT(a.velocity().magnitude(), 1e-3f);
    // Stopped, it reads as at its stopping point: "at most" holds exactly.
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance);
}

TEST(NavMeshAgentComponent, FollowsGameplayWrites) {
    World w;
    buildLCorridor(w);
    NavMeshAgent& a = makeAgent(w, {2, 0, 2});
    ASSERT_TRUE(a.setDestination({10, 0, 2}));
    w.runFrames(5);

    // A teleport (the respawn, a scripted move) warps the agent and re-plans
    // from there, inside the next planning call.
    a.transform().setPosition({18, 0, 16});
    ASSERT_TRUE(a.setDestination({18, 0, 18}));
    EXPECT_NEAR(a.remainingDistance(), 2, 0.1f);

    // A yaw written by gameplay (turning on the spot) survives an idle frame.
    a.resetPath();
    w.runFrames(10);
    a.transform().setEulerAngles({0, 200, 0});
    w.runFrames(2);
    EXPECT_NEAR(a.transform().eulerAngles().y, 200, 0.01f);

    // isStopped brakes the agent and keeps its path.
    ASSERT_TRUE(a.setDestination({18, 0, 2}));
    a.isStopped = true;
    const Vec3 before = a.transform().position();
    w.runFrames(10);
    EXPECT_LT(distance(a.transform().position(), before), 0.05f);
    EXPECT_TRUE(a.hasPath());
}

TEST(NavMeshAgentComponent, DisabledAgentLeavesAndComesBackAtItsEntity) {
    World w;
    buildLCorridor(w);
    NavMeshAgent& a = makeAgent(w, {2, 0, 2});
    ASSERT_TRUE(a.setDestination({18, 0, 18}));
    w.runFrames(3);

    a.setEnabled(false);
    EXPECT_EQ(a.serverAgent(), nullptr);
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0);
    EXPECT_FALSE(a.setDestination({18, 0, 18}));
    // Moved while disabled: the agent starts there, with no path.
    a.transform().setPosition({18, 0, 10});
    a.setEnabled(true);
    ASSERT_NE(a.serverAgent(), nullptr);
    EXPECT_FALSE(a.hasPath());
    EXPECT_LT(horizontalDistance(a.serverAgent()->position(), {18, 0, 10}), 0.01f);

    a.entity().setActive(false);
    EXPECT_EQ(a.serverAgent(), nullptr);
    a.entity().setActive(true);
    ASSERT_TRUE(a.setDestination({18, 0, 18}));
    EXPECT_NEAR(a.remainingDistance(), 8, 0.1f);
}

// The teacher's catch test is remainingDistance <= stoppingDistance + 7. Held
// at a closed doorway, the agent's remaining distance is the straight gap to
// the target behind it, so a target beyond that margin is not caught.
TEST(NavMeshObstacleComponent, ClosedDoorwayBlocksThenOpenedFreesIt) {
    World w;
    buildDoorwayRooms(w);
    Entity& door = w.createEntity("Door");
    door.transform().setPosition({15, 1.5f, 5});
    auto& obstacle = door.addComponent<NavMeshObstacle>();
    obstacle.size = {0.4f, 3, 2};
    NavMeshAgent& a = makeAgent(w, {12, 0, 5});
    a.stoppingDistance = 1;
    const Vec3 behind{24, 0, 5};
    const float catchRange = a.stoppingDistance + 7;

    w.runFrames(1);  // obstacles reach the mesh in the navigation phase
    EXPECT_TRUE(obstacle.isCarving());
    ASSERT_TRUE(a.setDestination(behind));
    EXPECT_TRUE(a.pathPartial());
    const nav::NavPath blocked = navigation(w).calculatePath({12, 0, 5}, behind);
    EXPECT_EQ(blocked.status, nav::PathStatus::Partial);
    EXPECT_LT(blocked.corners.back().x, 15);
    // Chasing every frame, it comes to a halt at the door, out of range.
    for (int i = 0; i < 180; ++i) {
        ASSERT_TRUE(a.setDestination(behind));
        w.runFrames(1);
    }
    EXPECT_LT(a.transform().position().x, 15);
    EXPECT_GT(a.transform().position().x, 13);
    EXPECT_LT(a.velocity().magnitude(), 1e-3f);
    EXPECT_GT(a.remainingDistance(), catchRange);
    EXPECT_NEAR(a.remainingDistance(), distance(a.serverAgent()->position(), a.destination()), 0.05f);

    obstacle.setEnabled(false);  // the puzzle frees the door
    w.runFrames(1);
    EXPECT_FALSE(a.pathPartial());  // re-planned through the doorway
    for (int i = 0; i < 120 && a.remainingDistance() > catchRange; ++i) w.runFrames(1);
    EXPECT_LE(a.remainingDistance(), catchRange);
    EXPECT_GT(a.transform().position().x, 15);

    // Closed again behind it: the way back is shut.
    obstacle.setEnabled(true);
    w.runFrames(1);
    EXPECT_TRUE(obstacle.isCarving());
    ASSERT_TRUE(a.setDestination({12, 0, 5}));
    EXPECT_TRUE(a.pathPartial());
}

TEST(NavMeshObstacleComponent, FollowsItsEntityAndItsSettings) {
    World w;
    buildDoorwayRooms(w);
    Entity& door = w.createEntity("Door");
    door.transform().setPosition({15, 1.5f, 5});
    auto& obstacle = door.addComponent<NavMeshObstacle>();
    obstacle.size = {0.4f, 3, 2};
    NavSystem& nav = navigation(w);
    auto through = [&] { return nav.calculatePath({12, 0, 5}, {17, 0, 5}).status; };
    w.runFrames(1);
    ASSERT_TRUE(obstacle.isCarving());
    EXPECT_EQ(through(), nav::PathStatus::Partial);

    // Swinging aside, it stops carving while it moves (only when stationary) ...
    for (int i = 0; i < 5; ++i) {
        door.transform().translate({0, 0, 1});
        w.runFrames(1);
    }
    EXPECT_FALSE(obstacle.isCarving());
    EXPECT_EQ(through(), nav::PathStatus::Complete);
    // ... and carves again where it came to rest, off the doorway.
    w.runSeconds(1);
    EXPECT_TRUE(obstacle.isCarving());
    EXPECT_EQ(through(), nav::PathStatus::Complete);

    // Carving while moving too: back in the doorway it blocks at once.
    obstacle.carveOnlyStationary = false;
    door.transform().setPosition({15, 1.5f, 5});
    w.runFrames(1);
    EXPECT_TRUE(obstacle.isCarving());
    EXPECT_EQ(through(), nav::PathStatus::Partial);

    // A capsule (an upright cylinder) scaled by its entity fills the doorway too.
    obstacle.shape = NavMeshObstacleShape::Capsule;
    obstacle.radius = 0.25f;
    obstacle.height = 3;  // from the floor up, like the box
    door.transform().setLocalScale({2, 1, 2});
    w.runFrames(1);
    ASSERT_NE(nav.server().obstacle(obstacle.serverId()), nullptr);
    EXPECT_FLOAT_EQ(nav.server().obstacle(obstacle.serverId())->radius, 0.5f);
    EXPECT_EQ(through(), nav::PathStatus::Partial);

    obstacle.carving = false;
    w.runFrames(1);
    EXPECT_FALSE(obstacle.isCarving());
    EXPECT_EQ(through(), nav::PathStatus::Complete);
}

TEST(NavSystemQueries, SamplePositionSnapsWithinRadius) {
    World w;
    buildLCorridor(w);
    NavSystem& nav = navigation(w);
    struct Case {
        Vec3 p;
        float radius;
        bool found;
    };
    const Case cases[] = {
        {{10, 0, 2}, 200, true},      // on the mesh
        {{10, 150, 2}, 200, true},    // high above (a roam point off the unit sphere)
        {{-120, 40, 90}, 200, true},  // far off to the side
        {{-120, 40, 90}, 100, false},
        {{300, 0, 300}, 200, false},
    };
    for (const Case& c : cases) {
        Vec3 out{-1, -1, -1};
        EXPECT_EQ(nav.samplePosition(c.p, c.radius, out), c.found) << c.p.x << "," << c.p.y << "," << c.p.z;
        if (!c.found) continue;
        EXPECT_LE(distance(out, c.p), c.radius);
        EXPECT_NEAR(out.y, 0, 0.3f);
        EXPECT_TRUE(out.x >= 0 && out.x <= 20 && out.z >= 0 && out.z <= 20);
    }
    EXPECT_EQ(nav.bakeCount(), 1);
}

TEST(NavSystemBake, ARoofMarkedUnwalkableBlocksButCarriesNoPolygon) {
    for (bool walkable : {true, false}) {
        World w;
        staticBox(w, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
        Entity& roof = staticBox(w, "Roof", {0, 5, 0}, {12, 1, 12});
        roof.getComponent<NavBox>()->walkable = walkable;
        NavSystem& nav = navigation(w);
        Vec3 out;
        bool onRoof = nav.samplePosition({0, 5.6f, 0}, 1.0f, out);
        EXPECT_EQ(onRoof, walkable) << "walkable " << walkable;
        // Beneath it the floor is still there (the roof leaves head room).
        EXPECT_TRUE(nav.samplePosition({0, 0.1f, 0}, 1.0f, out));
    }
}

TEST(NavSystemBake, SceneReloadRebakesFromTheNewScene) {
    World w;
    // Scene 0: the L corridor; scene 1: the two rooms.
    w.setScenePreparer([](int index, std::string&) -> std::function<void(World&)> {
        return [index](World& world) {
            if (index == 0) buildLCorridor(world);
            else buildDoorwayRooms(world);
            makeAgent(world, index == 0 ? Vec3{2, 0, 2} : Vec3{5, 0, 5});
        };
    });
    NavSystem& nav = navigation(w);
    Vec3 out;
    ASSERT_TRUE(w.loadSceneNow(0));
    EXPECT_TRUE(nav.samplePosition({18, 0, 18}, 0.5f, out));
    EXPECT_EQ(nav.bakeCount(), 1);
    w.runFrames(1);

    ASSERT_TRUE(w.loadSceneNow(1));
    EXPECT_FALSE(nav.samplePosition({18, 0, 18}, 0.5f, out));  // the corridor is gone
    EXPECT_TRUE(nav.samplePosition({25, 0, 8}, 0.5f, out));
    EXPECT_EQ(nav.bakeCount(), 2);
    auto* agent = w.findComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->setDestination({25, 0, 5}));
    w.runFrames(2);
    EXPECT_GT(agent->transform().position().x, 5);

    // Settings from the level's section re-bake once, when next needed.
    std::vector<std::string> errors;
    applyNavigationSection(w, Json{{"agentRadius", 1.0}, {"cellSize", 0.2}, {"bogus", 1}, {"tileSize", 40.5}},
                           errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"navigation.bogus: unknown setting",
                                                "navigation.tileSize: expected an integer; the default is kept"}));
    EXPECT_FLOAT_EQ(nav.bakeSettings().agentRadius, 1.0f);
    EXPECT_EQ(nav.bakeSettings().tileSize, nav::NavBakeSettings{}.tileSize);
    w.runFrames(1);
    EXPECT_EQ(nav.bakeCount(), 3);
    EXPECT_FLOAT_EQ(nav.server().settings().agentRadius, 1.0f);
    nav.setBakeSettings(nav.bakeSettings());  // unchanged: no new bake
    w.runFrames(1);
    EXPECT_EQ(nav.bakeCount(), 3);
}

TEST(NavComponentsFields, RegisteredAndDrivenByName) {
    ComponentRegistry r;
    registerNavComponents(r);
    for (const char* name : {"NavMeshAgent", "NavMeshObstacle", "NavBox"}) {
        const ComponentType* t = r.byName(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->create) << name;
    }

    World w;
    buildLCorridor(w);
    NavMeshAgent& a = makeAgent(w, {2, 0, 2});
    std::string err;
    ASSERT_TRUE(withField(a, "destination", [&](Field& f) { EXPECT_TRUE(f.write(Json::array({10, 0, 2}), nullptr, err)); }));
    EXPECT_TRUE(a.hasPath());
    withField(a, "remainingDistance", [&](Field& f) {
        EXPECT_NEAR(f.read().get<float>(), 8, 0.1f);
        EXPECT_FALSE(f.write(3.0, nullptr, err));  // a live value
    });
    withField(a, "pathPending", [&](Field& f) { EXPECT_EQ(f.read(), false); });
    EXPECT_TRUE(withMethod(a, "ResetPath", [&](Method& m) { EXPECT_TRUE(m.invoke(Json::array(), err)); }));
    EXPECT_FALSE(a.hasPath());
}

}  // namespace
}  // namespace ah

namespace ah {
namespace {

// The components as a level file writes them, through the real loader.
struct LevelFile {
    std::filesystem::path path;
    explicit LevelFile(const std::string& text) {
        path = std::filesystem::temp_directory_path() / ("ah_nav_level_" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
    }
    ~LevelFile() { std::filesystem::remove(path); }
};

TEST(NavComponentsLevel, LoadsBakesWithItsSectionAndChecks) {
    registerNavComponents(ComponentRegistry::global());
    addLevelSectionHandler("navigation", applyNavigationSection);
    LevelFile file(R"({
      "navigation": {"agentRadius": 0.3},
      "objects": [
        {"name": "Floor", "static": true, "position": [15, -0.1, 5],
         "components": [{"type": "NavBox", "size": [30, 0.2, 10]}]},
        {"name": "Crate", "position": [5, 0.5, 5],
         "components": [{"type": "NavBox", "size": [1, 1, 1]}]},
        {"name": "Door", "position": [15, 1.5, 5],
         "components": [{"type": "NavMeshObstacle", "shape": 1, "size": [0.4, 3, 10], "carving": false}]},
        {"name": "Teacher", "position": [2, 0, 5],
         "components": [{"type": "NavMeshAgent", "speed": 4, "stoppingDistance": 1.5}]}
      ]})");
    std::vector<LevelError> errors;
    World w;
    auto level = prepareLevel(file.path, errors, &w);
    ASSERT_NE(level, nullptr) << (errors.empty() ? "" : errors.front().format());
    level->build(w);
    NavSystem& nav = navigation(w);

    auto* agent = w.findComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.5f);
    // The non-static crate is no obstacle; the non-carving door blocks nothing.
    ASSERT_TRUE(agent->setDestination({28, 0, 5}));
    EXPECT_FALSE(agent->pathPartial());
    EXPECT_NEAR(agent->remainingDistance(), 26, 0.1f);
    EXPECT_FLOAT_EQ(nav.server().settings().agentRadius, 0.3f);
    EXPECT_EQ(nav.bakeCount(), 1);

    std::vector<std::string> faults;
    for (const LevelError& e : checkLevel(file.path)) faults.push_back(e.objectPath + ": " + e.message);
    EXPECT_EQ(faults, (std::vector<std::string>{"Crate: the object is not static, so the navigation bake leaves it out",
                                                "Door: carving is off, so the obstacle blocks nothing"}));
}

}  // namespace
}  // namespace ah
