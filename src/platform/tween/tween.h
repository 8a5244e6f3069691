// Tweens and sequences.
//
//   auto& s = tweens(world).sequence(*this);      // owned by this component
//   s.append(Tween::fadeAlpha(darkUi, 1, 2.0f))
//    .appendCallback([this] { textObj->setActive(true); })
//    .appendInterval(0.1f)
//    .appendCallback([this] { startSpawn(); });
//
// Contract:
//   - A sequence runs on until it ends or is killed, on inactive targets too,
//     and whatever happens to its owner's enabled flag; it dies with its owner
//     component (destroyed) or by killAll.
//   - A sequence created in frame N first advances in frame N+1; an item at
//     offset t fires in the first frame whose time is at least start + t
//     (within 1e-6). Within a frame items run in the order they were added,
//     so a tween that ends at t is finished before a callback at t runs.
//   - A tween reads its start value when it begins playing (not when built).
//   - A tween whose target is empty is skipped; its time still elapses.
//   - Every tween eases with `Tween::defaultEase` unless given another.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace ah {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };
float applyEase(Ease ease, float t);

// Anything whose alpha a fade can drive (UI images and texts, groups).
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
};

class Tween {
public:
    static inline Ease defaultEase = Ease::OutQuad;

    virtual ~Tween() = default;
    float duration() const { return m_duration; }
    Tween& ease(Ease e) {
        m_ease = e;
        return *this;
    }

    // Builders. Each returns an owned tween to append or join.
    static std::unique_ptr<Tween> move(Handle<Entity> target, Vec3 end, float duration);
    static std::unique_ptr<Tween> localMove(Handle<Entity> target, Vec3 end, float duration);
    static std::unique_ptr<Tween> rotate(Handle<Entity> target, Vec3 endEuler, float duration);
    static std::unique_ptr<Tween> localRotate(Handle<Entity> target, Vec3 endEuler, float duration);
    static std::unique_ptr<Tween> scale(Handle<Entity> target, Vec3 end, float duration);
    static std::unique_ptr<Tween> fadeAlpha(Handle<AlphaTarget> target, float end, float duration);
    // Any float: `get` is read when the tween begins, `set` each frame.
    static std::unique_ptr<Tween> value(std::function<float()> get, std::function<void(float)> set, float end,
                                        float duration, std::function<bool()> alive = {});

    // Used by Sequence.
    virtual bool targetAlive() const = 0;
    virtual void begin() = 0;
    virtual void apply(float easedT) = 0;
    Ease easing() const { return m_ease; }

protected:
    explicit Tween(float duration) : m_duration(duration < 0 ? 0 : duration) {}

private:
    float m_duration;
    Ease m_ease = defaultEase;
};

class TweenEngine;

class Sequence {
public:
    // Adds at the end; the next join starts with it.
    Sequence& append(std::unique_ptr<Tween> tween);
    // Runs alongside the last appended item.
    Sequence& join(std::unique_ptr<Tween> tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    // At an absolute offset from the sequence's start.
    Sequence& insert(float at, std::unique_ptr<Tween> tween);
    Sequence& insertCallback(float at, std::function<void()> callback);
    Sequence& onComplete(std::function<void()> callback);

    void kill() { m_killed = true; }
    bool alive() const { return !m_killed && !m_complete; }
    float duration() const { return m_duration; }
    float elapsed() const { return m_elapsed; }
    uint64_t id() const { return m_id; }
    Component* owner() const { return m_owner; }

private:
    friend class TweenEngine;
    struct Item {
        float at = 0;
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
        bool begun = false;
        bool done = false;
    };
    void advance(double now);

    uint64_t m_id = 0;
    Component* m_owner = nullptr;
    double m_startTime = 0;
    uint64_t m_startFrame = 0;
    std::vector<Item> m_items;
    float m_duration = 0;
    float m_lastAppendAt = 0;
    float m_elapsed = 0;
    std::function<void()> m_onComplete;
    bool m_killed = false;
    bool m_complete = false;
};

class TweenEngine : public EngineSystem {
public:
    explicit TweenEngine(World& world) : m_world(world) {}

    // A new, empty sequence owned by `owner`; it starts this frame and first
    // advances next frame. The reference stays valid until the sequence ends.
    Sequence& sequence(Component& owner);
    // A sequence holding one tween.
    Sequence& play(Component& owner, std::unique_ptr<Tween> tween) { return sequence(owner).append(std::move(tween)); }

    void killAll();
    // Frees every pooled sequence; kill first.
    void reset();
    size_t activeCount() const;

    void tweens() override;
    void componentDestroyed(Component& c) override;

private:
    World& m_world;
    std::vector<std::unique_ptr<Sequence>> m_sequences;
    uint64_t m_nextId = 1;
    bool m_advancing = false;
};

TweenEngine& tweens(World& world);

}  // namespace ah
