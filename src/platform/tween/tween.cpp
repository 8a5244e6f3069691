/*
 * Runs timed animations: tweens change a target's transform, alpha or a plain number, and a
 * sequence lays tweens, callbacks and pauses on one timeline. TweenEngine::sequence() creates a
 * sequence tied to an owner component, and the caller then fills it. Later passes of
 * TweenEngine::tweens() hand the frame time to Sequence::advance(), which starts due items and
 * applies their eased progress. Killed and finished sequences stay listed until the end of a pass,
 * so callbacks can kill or create sequences while the list is walked.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace ah {

// Progress outside 0 to 1 is clamped first, and each curve runs from 0 to 1, up to rounding. At t
// = 0.5, InQuad gives 0.25 and OutQuad 0.75.
float applyEase(Ease ease, float t) {
    t = clampf(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    }
    return t;
}

namespace {

enum class Space { World, Local };

class MoveTween final : public Tween {
public:
    MoveTween(Handle<Entity> t, Vec3 end, float d, Space s) : Tween(d), m_target(std::move(t)), m_end(end), m_space(s) {}
    bool targetAlive() const override { return static_cast<bool>(m_target); }
    void begin() override {
        Transform& tr = m_target->transform();
        m_start = m_space == Space::World ? tr.position() : tr.localPosition();
    }
    void apply(float t) override {
        Vec3 p = lerp(m_start, m_end, t);
        Transform& tr = m_target->transform();
        if (m_space == Space::World) tr.setPosition(p);
        else tr.setLocalPosition(p);
    }

private:
    Handle<Entity> m_target;
    Vec3 m_start, m_end;
    Space m_space;
};

class RotateTween final : public Tween {
public:
    RotateTween(Handle<Entity> t, Vec3 endEuler, float d, Space s)
        : Tween(d), m_target(std::move(t)), m_end(Quat::euler(endEuler)), m_space(s) {}
    bool targetAlive() const override { return static_cast<bool>(m_target); }
    void begin() override {
        Transform& tr = m_target->transform();
        m_start = m_space == Space::World ? tr.rotation() : tr.localRotation();
    }
    void apply(float t) override {
        // The final step assigns m_end itself, so slerp rounding cannot leave the target slightly
        // off.
        Quat q = t >= 1.0f ? m_end : slerp(m_start, m_end, t);
        Transform& tr = m_target->transform();
        if (m_space == Space::World) tr.setRotation(q);
        else tr.setLocalRotation(q);
    }

private:
    Handle<Entity> m_target;
    Quat m_start, m_end;
    Space m_space;
};

class ScaleTween final : public Tween {
public:
    ScaleTween(Handle<Entity> t, Vec3 end, float d) : Tween(d), m_target(std::move(t)), m_end(end) {}
    bool targetAlive() const override { return static_cast<bool>(m_target); }
    void begin() override { m_start = m_target->transform().localScale(); }
    void apply(float t) override { m_target->transform().setLocalScale(lerp(m_start, m_end, t)); }

private:
    Handle<Entity> m_target;
    Vec3 m_start, m_end;
};

class FadeTween final : public Tween {
public:
    FadeTween(Handle<AlphaTarget> t, float end, float d) : Tween(d), m_target(std::move(t)), m_end(end) {}
    bool targetAlive() const override { return static_cast<bool>(m_target); }
    void begin() override { m_start = m_target->alpha(); }
    void apply(float t) override { m_target->setAlpha(lerpf(m_start, m_end, t)); }

private:
    Handle<AlphaTarget> m_target;
    float m_start = 0, m_end;
};

class ValueTween final : public Tween {
public:
    ValueTween(std::function<float()> g, std::function<void(float)> s, float end, float d, std::function<bool()> alive)
        : Tween(d), m_get(std::move(g)), m_set(std::move(s)), m_alive(std::move(alive)), m_end(end) {}
    // With no alive function the target counts as alive for good, so whatever the getter and
    // setter capture must then outlast the tween.
    bool targetAlive() const override { return !m_alive || m_alive(); }
    void begin() override { m_start = m_get(); }
    void apply(float t) override { m_set(lerpf(m_start, m_end, t)); }

private:
    std::function<float()> m_get;
    std::function<void(float)> m_set;
    std::function<bool()> m_alive;
    float m_start = 0, m_end;
};

}  // namespace

std::unique_ptr<Tween> Tween::move(Handle<Entity> t, Vec3 end, float d) {
    return std::make_unique<MoveTween>(std::move(t), end, d, Space::World);
}
std::unique_ptr<Tween> Tween::localMove(Handle<Entity> t, Vec3 end, float d) {
    return std::make_unique<MoveTween>(std::move(t), end, d, Space::Local);
}
std::unique_ptr<Tween> Tween::rotate(Handle<Entity> t, Vec3 e, float d) {
    return std::make_unique<RotateTween>(std::move(t), e, d, Space::World);
}
std::unique_ptr<Tween> Tween::localRotate(Handle<Entity> t, Vec3 e, float d) {
    return std::make_unique<RotateTween>(std::move(t), e, d, Space::Local);
}
std::unique_ptr<Tween> Tween::scale(Handle<Entity> t, Vec3 end, float d) {
    return std::make_unique<ScaleTween>(std::move(t), end, d);
}
std::unique_ptr<Tween> Tween::fadeAlpha(Handle<AlphaTarget> t, float end, float d) {
    return std::make_unique<FadeTween>(std::move(t), end, d);
}
std::unique_ptr<Tween> Tween::value(std::function<float()> g, std::function<void(float)> s, float end, float d,
                                    std::function<bool()> alive) {
    return std::make_unique<ValueTween>(std::move(g), std::move(s), end, d, std::move(alive));
}

// --- Sequence ------------------------------------------------------------------

Sequence& Sequence::append(std::unique_ptr<Tween> tween) {
    // Remembers where this step starts, so that a following join() runs beside it. With m_duration
    // at 1, appending a 2 s tween starts it at 1 and ends the timeline at 3.
    m_lastAppendAt = m_duration;
    float d = tween->duration();
    m_items.push_back(Item{m_duration, std::move(tween), {}});
    m_duration += d;
    return *this;
}

Sequence& Sequence::join(std::unique_ptr<Tween> tween) {
    float d = tween->duration();
    m_items.push_back(Item{m_lastAppendAt, std::move(tween), {}});
    // Grows the timeline only if needed: joined at 1, a 3 s tween moves an end of 3 to 4, a 1 s
    // tween leaves it.
    m_duration = std::max(m_duration, m_lastAppendAt + d);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    // A join() after a pause starts with the pause, not after it. A negative pause counts as zero.
    m_lastAppendAt = m_duration;
    m_duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> cb) {
    m_lastAppendAt = m_duration;
    m_items.push_back(Item{m_duration, nullptr, std::move(cb)});
    return *this;
}

Sequence& Sequence::insert(float at, std::unique_ptr<Tween> tween) {
    float d = tween->duration();
    // m_lastAppendAt stays as it was, so a later join() still lines up with the last appended
    // step.
    m_items.push_back(Item{at, std::move(tween), {}});
    m_duration = std::max(m_duration, at + d);
    return *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> cb) {
    m_items.push_back(Item{at, nullptr, std::move(cb)});
    m_duration = std::max(m_duration, at);
    return *this;
}

Sequence& Sequence::onComplete(std::function<void()> cb) {
    m_onComplete = std::move(cb);
    return *this;
}

void Sequence::advance(double now) {
    // Tolerance in seconds for rounding in the clock, so an item due at 0.8 runs at 0.7999999
    // instead of a frame late.
    constexpr double kEps = 1e-6;
    double e = now - m_startTime;
    m_elapsed = static_cast<float>(e);
    bool allDone = true;
    // Index loop: a callback may append to this very sequence.
    for (size_t i = 0; i < m_items.size() && !m_killed; ++i) {
        Item& it = m_items[i];
        if (it.done) continue;
        if (e + kEps < it.at) {
            allDone = false;
            continue;
        }
        if (!it.tween) {
            // Marked done and copied before the call, because a callback that grows m_items may
            // move the item that `it` refers to.
            it.done = true;
            auto cb = it.callback;  // the callback may kill or grow the sequence
            if (cb) cb();
            continue;
        }
        Tween& tw = *it.tween;
        // Checked before begin() and apply(), which use the target handle without testing it.
        if (!tw.targetAlive()) {
            // Skipped; its time still counts.
            if (e + kEps >= it.at + tw.duration()) it.done = true;
            else allDone = false;
            continue;
        }
        if (!it.begun) {
            // The start value is read on the first pass that reaches the item, not when it was
            // added, so a tween picks up where earlier ones left its target.
            it.begun = true;
            tw.begin();
        }
        double local = e - it.at;
        float t = tw.duration() <= 0 ? 1.0f : static_cast<float>(local / tw.duration());
        if (local + kEps >= tw.duration()) t = 1.0f;
        tw.apply(applyEase(tw.easing(), t));
        if (t >= 1.0f) it.done = true;
        else allDone = false;
    }
    // The m_duration test keeps a trailing pause, which has no item of its own, from being cut
    // short. A kill before this point skips the completion callback.
    if (!m_killed && allDone && e + kEps >= m_duration) {
        m_complete = true;
        if (m_onComplete) m_onComplete();
    }
}

// --- TweenEngine -------------------------------------------------------------------

Sequence& TweenEngine::sequence(Component& owner) {
    auto s = std::make_unique<Sequence>();
    s->m_id = m_nextId++;
    s->m_owner = &owner;
    s->m_startTime = m_world.time().frameTime;
    s->m_startFrame = m_world.time().frameCount;
    // Sequences are held by pointer, so this reference survives growth of the list, until the
    // sequence itself is removed.
    Sequence& ref = *s;
    m_sequences.push_back(std::move(s));
    return ref;
}

void TweenEngine::tweens() {
    const FrameTime& t = m_world.time();
    m_advancing = true;
    // The count is fixed up front: sequences created by callbacks during this pass are added
    // behind it and wait for a later one.
    const size_t n = m_sequences.size();
    for (size_t i = 0; i < n; ++i) {
        Sequence& s = *m_sequences[i];
        if (!s.alive()) continue;
        if (s.m_owner->destroyed()) {  // dies with its owner, at once
            s.kill();
            continue;
        }
        // A sequence created in frame 10 first advances in frame 11, which leaves the rest of its
        // creating frame to fill it.
        if (s.m_startFrame >= t.frameCount) continue;
        s.advance(t.frameTime);
    }
    m_advancing = false;
    m_sequences.erase(std::remove_if(m_sequences.begin(), m_sequences.end(), [](auto& s) { return !s->alive(); }),
                      m_sequences.end());
}

void TweenEngine::killAll() {
    for (auto& s : m_sequences) s->kill();
}

void TweenEngine::reset() {
    killAll();
    // During a pass the list must stay intact, since a callback may have called this from a
    // sequence still running; the pass then removes the killed ones itself.
    if (!m_advancing) m_sequences.clear();
}

size_t TweenEngine::activeCount() const {
    return static_cast<size_t>(std::count_if(m_sequences.begin(), m_sequences.end(), [](auto& s) { return s->alive(); }));
}

// Kills by address, so that m_owner is not read once the component is gone: a pass tests alive()
// before it looks at the owner.
void TweenEngine::componentDestroyed(Component& c) {
    for (auto& s : m_sequences)
        if (s->m_owner == &c) s->kill();
}

TweenEngine& tweens(World& world) {
    if (auto* s = world.system<TweenEngine>()) return *s;
    return world.addSystem<TweenEngine>(world);
}

}  // namespace ah
