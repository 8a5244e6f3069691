// Two tips that pop up in turn, each for 10 s, shortly after StartTips and
// once more about four minutes later. The schedule is one tween sequence; the
// component has no input and no state of its own. The level binds StartTips
// to an event of its HUD; the tips' lines are written by their owner (the
// dialogue hints), their look is authored in the level at scale 0.
//
// Timeline from the call: the first tip grows 10..11 s and shrinks 21..22 s,
// the second grows 27..28 s and shrinks 38..39 s; both again from 239 s; the
// sequence ends at 268 s. A second call runs a second, independent schedule
// on the same two objects.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class OneTimeTips : public Component {
public:
    Handle<Entity> _oneTips;
    Handle<Entity> _twoTips;

    void StartTips();

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
