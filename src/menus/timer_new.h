// A game scene's countdown. It runs at a third of real time, shows the time
// left as "mm:ss" (rounded up by a second) and returns to the first scene
// when it runs out.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class UiText;

class TimerNew : public Component {
public:
    float timeRemaining = 10;  // countdown seconds (a third of real time each real second), >= 0
    bool timerIsRunning = false;
    Handle<UiText> timeText;

    // "{0:00}:{1:00}" of minutes and seconds of t + 1.
    static std::string format(float t);

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    void DisplayTime(float t);
};

}  // namespace ah
