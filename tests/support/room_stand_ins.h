// Stand-ins for other rooms' components in unit tests of a puzzle or quest:
// the hint stages, the hand, the teacher, each through the interface the
// component under test holds. And the analytics events logged so far.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interfaces/hint_stages.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "interfaces/teacher.h"
#include "platform/core/component.h"
#include "platform/services/analytics.h"

namespace ah::test {

struct Stages : Component, IHintStages {
    std::array<bool, kStages> flags{};
    bool hintStage(int s) const override { return s >= 0 && s < kStages && flags[s]; }
    void setHintStage(int s, bool on) override {
        if (s >= 0 && s < kStages) flags[s] = on;
    }
};

// Counts drops; with `holding` set, a drop also clears the in-hand flags the
// real hand's drop clears for that item.
struct Hand : Component, IPlayerHand {
    int drops = 0;
    int silentDrops = 0;  // made while `bulb` was set
    QuestItem* holding = nullptr;
    void Drop() override {
        ++drops;
        silentDrops += bulb;
        if (holding) {
            holding->Lampochka = holding->Molotok = holding->Shovel1 = holding->Shovel2 = holding->ShovelMain =
                holding->Notepad = holding->UseBallItem = holding->Doska = false;
            holding = nullptr;
        }
    }
    void Stay(Collider&) override {}
    void PickUp() override {}
    void Use() override {}
};

struct HeardTeacher : Component, ITeacher {
    Vec3 heardAt;
    int noises = 0;
    void HearNoise(const Vec3& p) override {
        heardAt = p;
        ++noises;
        state = "walk";
    }
    void SetDestination(const Vec3&) override {}
    void SmuzAudioDown() override {}
};

inline std::vector<std::string> eventNames(World& w) {
    std::vector<std::string> out;
    for (const auto& e : analytics(w).local()->events()) out.push_back(e.name);
    return out;
}

}  // namespace ah::test
