// The player as the watchers see it, and the shared flag `alive`: whether the
// player can be noticed and caught now (the ambient zone sets it on entry and
// clears it on exit; a catch or a trap clears it).
#pragma once

#include "interfaces/i_detectable.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

namespace ah {

class MonsterSystem;

class PlayerSystem : public Component, public IDetectable, public LevelCheckable {
public:
    Handle<MonsterSystem> monsterSystem;  // receives the sight reaction
    bool alive = true;
    Handle<Entity> _gameObject;           // reported by GetGameObject; empty: this entity
    Handle<Entity> _transform;            // its local position is GetPosition; empty: this entity
    bool chek = false;                    // while true, sightings are ignored

    void Detect() override;
    // Losing sight does not end a chase: distance and other events do.
    void UnDetect() override {}
    // The local position, used as a world position by the watchers: the
    // player's object must be a root (or under an identity parent).
    Vec3 GetPosition() override;
    Entity* GetGameObject() override;

    void describe(FieldVisitor& v) override;
    void checkLevel(std::vector<std::string>& faults) const override;
};

}  // namespace ah
