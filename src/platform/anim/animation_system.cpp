/*
 * Runs registered animators in registration order, holding them as raw pointers, so an animator
 * has to remove itself before it dies. A removal during the pass only blanks its slot, which keeps
 * the running loop's indices valid; the blanks are swept out once the pass ends.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>
#include <cassert>

#include "platform/anim/animator.h"

namespace ah {

void AnimationSystem::animation(float dt) {
    m_iterating = true;
    // Index loop: an event may register further animators (they play this frame).
    for (size_t i = 0; i < m_animators.size(); ++i)
        if (Animator* a = m_animators[i]) a->evaluate(dt);
    m_iterating = false;
    if (m_holes) {
        std::erase(m_animators, nullptr);
        m_holes = false;
    }
}

void AnimationSystem::add(Animator& a) {
    assert(std::find(m_animators.begin(), m_animators.end(), &a) == m_animators.end());
    m_animators.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    auto it = std::find(m_animators.begin(), m_animators.end(), &a);
    if (it == m_animators.end()) return;
    if (m_iterating) {
        *it = nullptr;
        m_holes = true;
    } else {
        m_animators.erase(it);
    }
}

size_t AnimationSystem::playingCount() const {
    // Counts non-null slots, since a removal during the pass leaves blanks until the sweep.
    return static_cast<size_t>(std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a; }));
}

AnimationSystem& animation(World& world) {
    if (auto* s = world.system<AnimationSystem>()) return *s;
    return world.addSystem<AnimationSystem>();
}

}  // namespace ah
