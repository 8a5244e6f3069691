// Shared set-up for the animation tests: a real World, entities built in a
// batch (as a level load does, so fields are in place before Awake), and the
// shipped controllers found under the source tree.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/model/model_data.h"

namespace ah::test {

// Records every event call with the frame it came in.
struct EventProbe : Component {
    std::vector<std::pair<uint64_t, int>> hits;
    void Hit(int v) { hits.emplace_back(world().time().frameCount, v); }
    void describe(FieldVisitor& v) override { v.method("Hit", *this, &EventProbe::Hit); }
};

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAnimationAssetRoot(AH_SOURCE_DIR);
        model::setModelAssetRoot(AH_SOURCE_DIR);
    }

    // An entity with named children (paths like "Body/Head" create the chain)
    // and an animator configured by `setup`, awakened together.
    template <class F>
    Animator& rig(const std::vector<std::string>& childPaths, F&& setup, Entity** rootOut = nullptr) {
        world.beginBatch();
        Entity& root = world.createEntity("Rig");
        for (const std::string& path : childPaths) {
            Entity* parent = &root;
            size_t start = 0;
            while (start <= path.size()) {
                size_t slash = path.find('/', start);
                std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                Entity* next = parent->child(name);
                parent = next ? next : &world.createEntity(name, parent);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        Animator& a = root.addComponent<Animator>();
        setup(root, a);
        world.endBatch();
        if (rootOut) *rootOut = &root;
        return a;
    }
    Animator& inlineRig(const char* json, Entity** rootOut = nullptr) {
        return rig({}, [&](Entity&, Animator& a) { a.controller = Json::parse(json); }, rootOut);
    }

    static float yaw(const Entity& e) {
        float y = e.transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    World world;
};

}  // namespace ah::test
