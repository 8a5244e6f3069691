#include "text/one_time_tips.h"

#include "platform/tween/tween.h"

namespace ah {

namespace {

constexpr float kGrow = 1.0f;   // seconds to show or hide a tip
constexpr float kShown = 10.0f; // seconds a tip stays up
constexpr float kGap = 5.0f;    // between the first tip going and the second coming
constexpr float kFirstWait = 10.0f;
constexpr float kRepeatWait = 200.0f;

}  // namespace

void OneTimeTips::StartTips() {
    const Vec3 shown{1, 1, 1}, hidden{0, 0, 0};
    auto& s = tweens(world()).sequence(*this);
    auto pair = [&](Sequence& q) {
        q.append(Tween::scale(_oneTips, shown, kGrow))
            .appendInterval(kShown)
            .append(Tween::scale(_oneTips, hidden, kGrow))
            .appendInterval(kGap)
            .append(Tween::scale(_twoTips, shown, kGrow))
            .appendInterval(kShown)
            .append(Tween::scale(_twoTips, hidden, kGrow));
    };
    s.appendInterval(kFirstWait);
    pair(s);
    s.appendInterval(kRepeatWait);
    pair(s);
}

void OneTimeTips::describe(FieldVisitor& v) {
    v.field("_oneTips", _oneTips);
    v.field("_twoTips", _twoTips);
    v.method("StartTips", *this, &OneTimeTips::StartTips);
}

}  // namespace ah
