#include "platform/nav/nav_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ah::nav {
namespace {

constexpr float kDt = 1.0f / 60.0f;

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float pathLength(const std::vector<Vec3>& corners) {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += distance(corners[i - 1], corners[i]);
    return sum;
}

// Two 4-wide arms meeting at a right angle: along +X from (0,0) to (20,4),
// then along +Z from (16,0) to (20,20).
NavGeometry lCorridor() {
    NavGeometry g;
    g.addFloor({10, 0, 2}, 20, 4);
    g.addFloor({18, 0, 10}, 4, 20);
    return g;
}

// Two 30x10 rooms' worth of floor split by a wall at x = 15 with a doorway
// 2 units wide between z = 4 and z = 6.
NavGeometry doorwayRooms() {
    NavGeometry g;
    g.addFloor({15, 0, 5}, 30, 10);
    g.addBox({15, 1.5f, 2}, {0.2f, 1.5f, 2});
    g.addBox({15, 1.5f, 8}, {0.2f, 1.5f, 2});
    return g;
}

struct Baked {
    NavWorld world;
    explicit Baked(const NavGeometry& g) { EXPECT_TRUE(world.bake(g)); }
};

TEST(NavBake, PolygonsCoverTheFloorMinusTheAgentRadius) {
    NavWorld world;
    NavGeometry g;
    g.addFloor({3, 0, -7}, 20, 10);  // off the origin: outlines must be in world space
    ASSERT_TRUE(world.bake(g));
    float area = 0, minX = 1e9f, maxX = -1e9f;
    for (const auto& poly : world.polygonOutlines()) {
        ASSERT_GE(poly.size(), 3u);
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec3 a = poly[i], b = poly[(i + 1) % poly.size()];
            area += a.x * b.z - b.x * a.z;
            minX = std::min(minX, a.x);
            maxX = std::max(maxX, a.x);
        }
    }
    // Walls keep between the agent radius and one cell more of clearance.
    const float r = world.settings().agentRadius, cs = world.settings().cellSize;
    area = std::fabs(area) * 0.5f;
    EXPECT_LE(area, (20 - 2 * r) * (10 - 2 * r) + 0.01f);
    EXPECT_GE(area, (20 - 2 * (r + cs)) * (10 - 2 * (r + cs)) - 0.01f);
    EXPECT_GE(minX, -7 + r - 0.01f);
    EXPECT_LE(minX, -7 + r + cs + 0.01f);
    EXPECT_LE(maxX, 13 - r + 0.01f);
    EXPECT_GE(maxX, 13 - r - cs - 0.01f);
}

TEST(NavBake, BadInputIsReportedNotFatal) {
    NavWorld world;
    NavGeometry g;
    g.addFloor({0, 0, 0}, 10, 10);
    g.indices.insert(g.indices.end(), {0, 1, 99});  // out of range
    g.vertices.push_back({NAN, 0, 0});
    g.indices.insert(g.indices.end(), {0, 1, uint32_t(g.vertices.size() - 1)});
    NavBakeSettings s;
    s.cellSize = -1;  // clamped, not used as is
    ASSERT_TRUE(world.bake(g, s));
    EXPECT_EQ(world.bakeStats().skippedTriangles, 2);
    EXPECT_TRUE(world.nearestPoint({0, 0, 0}, 1).has_value());

    // A floor wound the wrong way is solid but never walkable.
    NavGeometry down;
    down.addFloor({0, 0, 0}, 10, 10);
    std::swap(down.indices[1], down.indices[2]);
    std::swap(down.indices[4], down.indices[5]);
    EXPECT_FALSE(world.bake(down));
    EXPECT_FALSE(world.isBaked());
    EXPECT_FALSE(world.nearestPoint({0, 0, 0}, 5).has_value());
    EXPECT_EQ(world.findPath({0, 0, 0}, {1, 0, 1}).status, PathStatus::None);
}

TEST(NavBake, StackedFloorsJoinedByARamp) {
    NavGeometry g;
    g.addFloor({15, 0, 5}, 30, 10);   // ground
    g.addFloor({21, 4, 5}, 18, 10);   // upper floor over x in [12, 30]
    // Ramp from (2, 0) up to (12, 4) along +X, z in [0, 4]; faces up.
    const auto base = uint32_t(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {{2, 0, 0}, {2, 0, 4}, {12, 4, 4}, {12, 4, 0}});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    Baked b(g);
    EXPECT_GT(b.world.bakeStats().layers, b.world.bakeStats().tilesX * b.world.bakeStats().tilesZ);

    const NavPath path = b.world.findPath({25, 0, 8}, {25, 4, 8});
    ASSERT_EQ(path.status, PathStatus::Complete);
    EXPECT_NEAR(path.corners.front().y, 0, 0.3f);
    EXPECT_NEAR(path.corners.back().y, 4, 0.3f);
    // Out to the ramp's foot and back on the floor above.
    EXPECT_GT(path.length, 2 * (25 - 12) + 5);
}

TEST(NavQuery, NearestPointWithinRadius) {
    Baked b(lCorridor());
    struct Case {
        Vec3 p;
        float radius;
        bool found;
    };
    const Case cases[] = {
        {{5, 1, 2}, 2, true},          // above the floor
        {{5, 0, 12}, 3, false},        // 10 beside the corridor
        {{5, 0, 12}, 12, true},
        {{5, 2.5f, -2.0f}, 3, false},  // inside the search box, outside the sphere
        {{5, 0, 2}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.y << " " << c.p.z << " r=" << c.radius);
        const auto q = b.world.nearestPoint(c.p, c.radius);
        ASSERT_EQ(q.has_value(), c.found);
        if (q) {
            EXPECT_LE(distance(*q, c.p), c.radius);
            EXPECT_NEAR(q->y, 0, 0.3f);
        }
    }
}

TEST(NavAgentPlan, RemainingDistanceFollowsTheCorridor) {
    Baked b(lCorridor());
    NavAgent* a = b.world.agent(b.world.createAgent({2, 0, 2}));
    ASSERT_NE(a, nullptr);
    const Vec3 target{18, 0, 18};
    ASSERT_TRUE(a->setDestination(target));
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPartial());
    // Around the bend: about 16 + 16 less the corner cut, well over the 22.6 straight line.
    EXPECT_GT(a->remainingDistance(), distance(a->position(), target) + 5);
    EXPECT_NEAR(a->remainingDistance(), b.world.findPath({2, 0, 2}, target).length, 1e-3f);
    EXPECT_NEAR(a->remainingDistance(), pathLength(a->corners()), 1e-3f);
}

// A target that walks about (the teacher chasing the player) is followed by
// moving the corridor's end while it stays inside the corridor; either way
// the path stays the one a fresh plan would give.
TEST(NavAgentPlan, MovingTargetKeepsTheShortestPath) {
    Baked b(doorwayRooms());
    NavAgent* a = b.world.agent(b.world.createAgent({3, 0, 2}));
    a->params.speed = 2;
    // Round the right room, back through the doorway and into the left one.
    std::vector<Vec3> walk;
    for (int i = 0; i <= 40; ++i) {
        const float t = float(i) / 40 * 6.2832f;
        walk.push_back({22 + 5 * std::cos(t), 0, 5 + 3 * std::sin(t)});
    }
    for (int i = 0; i <= 30; ++i) walk.push_back({17 - 0.5f * float(i), 0, 5 + 0.1f * float(i)});
    for (int i = 0; i <= 20; ++i) walk.push_back({2 + 0.2f * float(i), 0, 8});
    for (size_t i = 0; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(a->setDestination(walk[i]));
        EXPECT_FALSE(a->pathPartial());
        const NavPath fresh = b.world.findPath(a->position(), walk[i]);
        EXPECT_NEAR(a->remainingDistance(), fresh.length, 1e-2f);
        EXPECT_NEAR(a->destination().x, fresh.target.x, 1e-4f);
        EXPECT_NEAR(a->destination().z, fresh.target.z, 1e-4f);
        for (int f = 0; f < 6; ++f) b.world.update(kDt);
    }
}

TEST(NavAgentPlan, UnreachableTargetAddsTheStraightGap) {
    NavGeometry g;
    g.addFloor({5, 0, 5}, 10, 10);   // island the agent stands on
    g.addFloor({25, 0, 5}, 10, 10);  // island it cannot reach
    Baked b(g);
    NavAgent* a = b.world.agent(b.world.createAgent({2, 0, 2}));
    ASSERT_TRUE(a->setDestination({25, 0, 8}));
    EXPECT_TRUE(a->pathPartial());
    const Vec3 end = a->corners().back();
    EXPECT_NEAR(end.x, 9.5f, 0.3f);  // the near island's edge, eroded by the radius
    const float along = pathLength(a->corners());
    EXPECT_NEAR(a->remainingDistance(), along + distance(end, a->destination()), 1e-3f);
    EXPECT_GT(a->remainingDistance(), along + 14);

    // Walking to the end of the partial path leaves the gap as the remaining distance.
    for (int i = 0; i < 600; ++i) b.world.update(kDt);
    EXPECT_NEAR(a->position().x, end.x, 0.1f);
    EXPECT_NEAR(a->remainingDistance(), distance(end, a->destination()), 0.1f);
    EXPECT_EQ(b.world.findPath({2, 0, 2}, {25, 0, 8}).status, PathStatus::Partial);
}

// A target walking about out of reach (the player in a room the teacher
// cannot enter) keeps the partial path, its end following the target; the
// path is the one a fresh plan gives, and a target that comes within reach
// is planned to.
TEST(NavAgentPlan, UnreachableMovingTargetKeepsThePartialPath) {
    NavGeometry g;
    g.addFloor({5, 0, 5}, 10, 10);
    g.addFloor({25, 0, 5}, 10, 10);
    Baked b(g);
    NavAgent* a = b.world.agent(b.world.createAgent({2, 0, 2}));
    a->params.speed = 2;
    std::vector<Vec3> walk;
    for (int i = 0; i <= 40; ++i) {
        const float t = float(i) / 40 * 6.2832f;
        walk.push_back({25 + 3 * std::cos(t), 0, 5 + 3 * std::sin(t)});
    }
    walk.push_back({5, 0, 8});  // onto the agent's island
    for (size_t i = 0; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(a->setDestination(walk[i]));
        const NavPath fresh = b.world.findPath(a->position(), walk[i]);
        EXPECT_EQ(a->pathPartial(), fresh.status == PathStatus::Partial);
        EXPECT_EQ(a->pathPartial(), i + 1 < walk.size());
        ASSERT_FALSE(fresh.corners.empty());
        EXPECT_NEAR(a->corners().back().x, fresh.corners.back().x, 1e-3f);
        EXPECT_NEAR(a->corners().back().z, fresh.corners.back().z, 1e-3f);
        EXPECT_NEAR(a->remainingDistance(), fresh.length + distance(fresh.corners.back(), fresh.target), 1e-2f);
        for (int f = 0; f < 6; ++f) b.world.update(kDt);
    }
}

TEST(NavAgentPlan, OffMeshDestinationSnapsOrKeepsTheOldPath) {
    Baked b(lCorridor());
    NavAgent* a = b.world.agent(b.world.createAgent({2, 0, 2}));
    ASSERT_TRUE(a->setDestination({8, 1.5f, 2}));  // a point in the air above the floor
    EXPECT_NEAR(a->destination().x, 8, 1e-3f);
    EXPECT_NEAR(a->destination().y, 0, 0.3f);
    EXPECT_FALSE(a->pathPartial());

    ASSERT_TRUE(a->setDestination({8, 0, 5.2f}));  // just beside the corridor, within 2
    EXPECT_LT(a->destination().z, 3.6f);
    const float remaining = a->remainingDistance();
    const Vec3 destination = a->destination();

    EXPECT_FALSE(a->setDestination({8, 0, 30}));  // nothing within the snap box
    EXPECT_EQ(a->destination(), destination);
    EXPECT_FLOAT_EQ(a->remainingDistance(), remaining);
    EXPECT_TRUE(a->hasPath());
}

TEST(NavAgentMove, ReachesTheDestinationAndStops) {
    Baked b(lCorridor());
    NavAgent* a = nullptr;
    for (float stop : {0.0f, 1.5f}) {
        SCOPED_TRACE(stop);
        NavAgentParams params;
        params.speed = 3.5f;
        params.acceleration = 8;
        params.stoppingDistance = stop;
        a = b.world.agent(b.world.createAgent({2, 0, 2}, params));
        ASSERT_TRUE(a->setDestination({18, 0, 18}));
        float maxSpeed = 0;
        for (int i = 0; i < 60 * 20; ++i) {
            b.world.update(kDt);
            maxSpeed = std::max(maxSpeed, a->velocity().magnitude());
        }
        EXPECT_LE(maxSpeed, params.speed + 1e-4f);
        EXPECT_GT(maxSpeed, params.speed * 0.9f);
        EXPECT_LE(a->remainingDistance(), stop + 1e-3f);
        EXPECT_GE(a->remainingDistance(), stop - 0.3f);
        EXPECT_NEAR(horizontalDistance(a->position(), a->destination()), stop, 0.3f);
        EXPECT_NEAR(a->velocity().magnitude(), 0, 1e-4f);
        EXPECT_LT(std::min(a->yaw(), 360 - a->yaw()), 10);  // last leg heads along +Z
        const Vec3 rest = a->position();
        for (int i = 0; i < 30; ++i) b.world.update(kDt);
        EXPECT_EQ(a->position(), rest);
    }

    // A teleport lands on the mesh and plans again to the same destination.
    ASSERT_TRUE(a->warp({2, 3, 2}));
    EXPECT_NEAR(a->position().y, 0, 0.3f);
    EXPECT_GT(a->remainingDistance(), 25);
    EXPECT_EQ(a->velocity(), Vec3{});

    // A stopped agent brakes and keeps its path.
    for (int i = 0; i < 60; ++i) b.world.update(kDt);
    a->setStopped(true);
    for (int i = 0; i < 60; ++i) b.world.update(kDt);
    EXPECT_NEAR(a->velocity().magnitude(), 0, 1e-4f);
    EXPECT_TRUE(a->hasPath());
}

TEST(NavObstacle, DoorwayBlocksThenFrees) {
    Baked b(doorwayRooms());
    NavAgent* a = b.world.agent(b.world.createAgent({5, 0, 5}));
    const Vec3 target{25, 0, 5};
    ASSERT_TRUE(a->setDestination(target));
    ASSERT_FALSE(a->pathPartial());
    const float open = a->remainingDistance();

    NavObstacleDesc door;
    door.center = {15, 1, 5};
    door.halfExtents = {0.2f, 1, 1};
    const NavObstacleId id = b.world.addObstacle(door);
    EXPECT_FALSE(b.world.isObstacleCarving(id));  // only at the next update
    b.world.update(0);
    EXPECT_TRUE(b.world.isObstacleCarving(id));
    EXPECT_TRUE(a->pathPartial());  // re-planned by the update
    EXPECT_EQ(b.world.findPath({5, 0, 5}, target).status, PathStatus::Partial);
    EXPECT_LT(a->corners().back().x, 15);
    // A teacher held at the door stays far from a target behind it.
    EXPECT_GT(a->remainingDistance(), open - 1);

    b.world.setObstacleEnabled(id, false);
    b.world.update(0);
    EXPECT_FALSE(b.world.isObstacleCarving(id));
    EXPECT_FALSE(a->pathPartial());
    EXPECT_NEAR(a->remainingDistance(), open, 0.05f);

    b.world.setObstacleEnabled(id, true);
    b.world.update(0);
    EXPECT_TRUE(a->pathPartial());
    b.world.removeObstacle(id);
    EXPECT_EQ(b.world.obstacle(id), nullptr);
    b.world.update(0);
    EXPECT_FALSE(a->pathPartial());
    EXPECT_EQ(b.world.findPath({5, 0, 5}, target).status, PathStatus::Complete);
}

// A walk asking at each step along a kept route gets the first corners of the
// path a fresh query finds, through a moving end and a door shut and opened.
TEST(NavQuery, FollowedPathIsTheFreshPathsStart) {
    Baked b(doorwayRooms());
    NavRoute route;
    const auto same = [&](Vec3 from, Vec3 to, size_t most) {
        const NavPath fresh = b.world.findPath(from, to);
        const NavPath kept = b.world.followPath(route, from, to, most);
        ASSERT_EQ(kept.status, fresh.status);
        ASSERT_EQ(kept.target, fresh.target);
        const size_t n = most == 0 ? fresh.corners.size() : std::min(most, fresh.corners.size());
        ASSERT_EQ(kept.corners.size(), n);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(kept.corners[i], fresh.corners[i]) << i;
        if (most == 0) {
            EXPECT_EQ(kept.length, fresh.length);
        }
    };
    Vec3 to{25, 0, 2};
    for (int i = 0; i <= 20; ++i) same({2 + i * 0.6f, 0, 8 - i * 0.2f}, to, i % 3);
    to = {17, 0, 6};  // the end moves, next to the doorway (in a tile the door rebuilds)
    same({8, 0, 5}, to, 2);
    same({8, 0, 5}, to, 0);

    NavObstacleDesc door;
    door.center = {15, 1, 5};
    door.halfExtents = {0.2f, 1, 1};
    const NavObstacleId id = b.world.addObstacle(door);
    const uint64_t edits = b.world.meshEdits();
    b.world.update(0);  // tiles rebuilt: the end's polygon is another
    EXPECT_NE(b.world.meshEdits(), edits);
    same({8, 0, 5}, to, 2);
    EXPECT_EQ(b.world.followPath(route, {8, 0, 5}, to).status, PathStatus::Partial);
    b.world.setObstacleEnabled(id, false);
    b.world.update(0);
    same({9, 0, 5}, to, 3);
    EXPECT_EQ(b.world.followPath(route, {9, 0, 5}, to).status, PathStatus::Complete);
    EXPECT_EQ(b.world.followPath(route, {-50, 0, 5}, to).status, PathStatus::None);  // off the mesh
}

TEST(NavObstacle, CarveOnlyWhenStationary) {
    Baked b(doorwayRooms());
    NavObstacleDesc door;
    door.center = {15, 1, 5};
    door.halfExtents = {0.2f, 1, 1};
    door.carveOnlyStationary = true;
    door.timeToStationary = 0.5f;
    const NavObstacleId id = b.world.addObstacle(door);
    b.world.update(kDt);
    ASSERT_TRUE(b.world.isObstacleCarving(id));

    // Sliding out of the doorway: no carving while it moves.
    for (int i = 1; i <= 30; ++i) {
        b.world.setObstaclePose(id, {15, 1, 5 + 0.15f * float(i)}, 0);
        b.world.update(kDt);
        EXPECT_FALSE(b.world.isObstacleCarving(id)) << i;
    }
    EXPECT_EQ(b.world.findPath({5, 0, 5}, {25, 0, 5}).status, PathStatus::Complete);
    // Back in the doorway: carving again only after it has rested for a while.
    b.world.setObstaclePose(id, {15, 1, 5}, 0);
    b.world.update(kDt);
    EXPECT_FALSE(b.world.isObstacleCarving(id));
    for (int i = 0; i < 40; ++i) b.world.update(kDt);
    EXPECT_TRUE(b.world.isObstacleCarving(id));
    EXPECT_EQ(b.world.findPath({5, 0, 5}, {25, 0, 5}).status, PathStatus::Partial);
}

TEST(NavObstacle, ShapesCarveWhereTheyStand) {
    NavGeometry g;
    g.addFloor({0, 0, 0}, 30, 30);
    struct Case {
        const char* name;
        NavObstacleDesc desc;
        Vec3 carved, free;  // a point inside the footprint and one just outside
    };
    NavObstacleDesc alongX;  // yaw 0: long side along X
    alongX.halfExtents = {5, 1, 0.3f};
    NavObstacleDesc turned = alongX;  // yaw 90 turns +X towards -Z: long side along Z
    turned.yaw = 90;
    NavObstacleDesc cylinder;
    cylinder.shape = ObstacleShape::Cylinder;
    cylinder.radius = 2;
    const Case cases[] = {
        {"box", alongX, {4, 0, 0}, {0, 0, 2}},
        {"yawed box", turned, {0, 0, -4}, {4, 0, 0}},
        {"cylinder", cylinder, {2, 0, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavWorld world;
        ASSERT_TRUE(world.bake(g));
        world.addObstacle(c.desc);
        world.update(0);
        const auto near = [&](Vec3 p) {
            const auto q = world.nearestPoint(p, 0.2f);
            return q && horizontalDistance(*q, p) < 0.05f;
        };
        EXPECT_FALSE(near(c.carved));
        EXPECT_TRUE(near(c.free));
    }
}

TEST(NavWorldIds, StaleIdsReadAsEmpty) {
    Baked b(lCorridor());
    const NavAgentId first = b.world.createAgent({2, 0, 2});
    b.world.destroyAgent(first);
    const NavAgentId second = b.world.createAgent({3, 0, 2});  // reuses the slot
    EXPECT_EQ(b.world.agent(first), nullptr);
    ASSERT_NE(b.world.agent(second), nullptr);
    b.world.destroyAgent(first);  // harmless
    EXPECT_NE(b.world.agent(second), nullptr);
    EXPECT_EQ(b.world.agent(NavAgentId{}), nullptr);
    b.world.setObstacleEnabled(NavObstacleId{12345}, false);  // ignored
}

}  // namespace
}  // namespace ah::nav
