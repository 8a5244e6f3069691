// The per-world animation facility: evaluates every playing Animator in the
// frame's animation phase (after navigation, before LateUpdate).
#pragma once

#include <vector>

#include "platform/core/world.h"

namespace ah {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    void animation(float dt) override;

    // Animators register while enabled on an active entity; evaluated in the
    // order they registered. Safe to call from inside animation() (an event
    // that enables or disables animators).
    void add(Animator& a);
    void remove(Animator& a);
    size_t playingCount() const;

private:
    std::vector<Animator*> m_animators;  // null slots are removed after the pass
    bool m_iterating = false;
    bool m_holes = false;
};

// The world's animation system, added on first use.
AnimationSystem& animation(World& world);

}  // namespace ah
