// Captions on a small fixture: a listener at the origin looking along +z,
// sounds around it. What is worth a line, which line, and the toggle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/audio/audio_components.h"
#include "platform/core/world.h"
#include "platform/store/store_system.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "text/captions.h"

using namespace ah;

namespace {

class CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTextAssetRoot(AH_SOURCE_DIR);
        dir = std::filesystem::temp_directory_path() / ("ah_captions_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        openPreferences(w, dir);
        w.createEntity("Ear").addComponent<AudioListener>();
        Entity& hud = w.createEntity("Captions");
        for (int i = 0; i < 3; ++i) {
            Entity& slot = w.createEntity("Line" + std::to_string(i + 1), &hud);
            w.createEntity("Text", &slot).addComponent<UiText>();
            slot.setActive(false);
            captions().slots.emplace_back(&slot);
        }
        auto& c = captions();
        c.clips = {"sounds/laugh_1.wav", "sounds/teacher_step_1.wav", "sounds/door_open.wav"};
        c.keys = {"laugh", "steps", "door"};
        c.ranges = {40, 10, 15};
        c.behindOnly = {false, false, true};
        w.frame();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Captions& captions() {
        Entity* e = w.find("Captions");
        if (Captions* c = e->getComponent<Captions>()) return *c;
        return e->addComponent<Captions>();
    }
    // Plays `clip` from a source at `at` and runs a frame.
    void sound(const char* clip, Vec3 at, float blend = 1) {
        Entity& e = w.createEntity("Source");
        e.transform().setPosition(at);
        auto& s = e.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.spatialBlend = blend;
        s.clip = clip;
        s.Play();
        w.frame();
    }
    std::string line(int i) {
        Entity* slot = captions().slots[static_cast<size_t>(i)].get();
        if (!slot->activeSelf()) return "";
        return slot->getComponentInChildren<UiText>(true)->text;
    }

    World w;
    std::filesystem::path dir;
};

TEST_F(CaptionsTest, WhatIsWorthALineAndWhichOne) {
    const struct { const char* clip; Vec3 at; float blend; const char* expected; } cases[] = {
        {"sounds/laugh_1.wav", {0, 0, 8}, 1, "[The teacher laughs]"},
        {"sounds/laugh_1.wav", {0, 0, -8}, 1, "[The teacher laughs behind you]"},
        {"sounds/laugh_1.wav", {6, 0, -6}, 1, "[The teacher laughs behind you]"},  // 135 degrees
        {"sounds/laugh_1.wav", {8, 0, 0}, 1, "[The teacher laughs]"},              // at the side
        {"sounds/laugh_1.wav", {0, 0, -41}, 1, ""},                                // out of range
        {"sounds/laugh_1.wav", {0, 0, -80}, 0, "[The teacher laughs]"},            // 2D: no place, no range
        {"sounds/teacher_step_1.wav", {0, 0, 9}, 1, "[Footsteps nearby]"},
        {"sounds/teacher_step_1.wav", {0, 0, 11}, 1, ""},
        {"sounds/door_open.wav", {0, 0, 5}, 1, ""},  // in front: the player's own door
        {"sounds/door_open.wav", {0, 0, -5}, 1, "[A door behind you]"},
        {"sounds/keypad_button.wav", {0, 0, -2}, 1, ""},  // not one that matters
    };
    for (const auto& c : cases) {
        sound(c.clip, c.at, c.blend);
        EXPECT_EQ(line(0), c.expected) << c.clip << " at " << c.at.x << ", " << c.at.z;
        w.destroy(*w.find("Source"));
        captions().SetCaptions(false);  // clears the lines for the next case
        w.frame();
        captions().SetCaptions(true);
    }
}

TEST_F(CaptionsTest, NewestAtTheBottomTheSameSoundKeepsOneLineAndTheyGoInTime) {
    sound("sounds/laugh_1.wav", {0, 0, 5});
    sound("sounds/teacher_step_1.wav", {0, 0, 5});
    EXPECT_EQ(line(0), "[Footsteps nearby]");
    EXPECT_EQ(line(1), "[The teacher laughs]");
    sound("sounds/laugh_1.wav", {0, 0, 5});
    EXPECT_EQ(captions().shown, 2);
    EXPECT_EQ(line(0), "[The teacher laughs]");
    for (int i = 0; i < 4 * 60; ++i) w.frame();
    EXPECT_EQ(captions().shown, 0);
    EXPECT_EQ(line(0), "");
}

TEST_F(CaptionsTest, SwitchedOffNothingShowsAndTheChoiceIsKept) {
    EXPECT_TRUE(Captions::enabled(w));  // on when never chosen
    sound("sounds/laugh_1.wav", {0, 0, -5});
    EXPECT_EQ(captions().shown, 1);
    captions().ToggleCaptions();
    w.frame();
    EXPECT_EQ(captions().shown, 0);  // what was up goes at once
    sound("sounds/laugh_1.wav", {0, 0, -5});
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(preferences(w).getFloat(Captions::kStoreKey, -1), 0.0f);
    // A sound heard while off is not shown late once they are back on.
    captions().SetCaptions(true);
    w.frame();
    EXPECT_EQ(captions().shown, 0);
}

}  // namespace
