/*
 * Counts a number of seconds down frame by frame, writes the rest to a text, and loads scene 0
 * once when none is left.
 */
#include "menus/timer_new.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace ah {

void TimerNew::describe(FieldVisitor& v) {
    v.field("timeRemaining", timeRemaining);
    v.field("timerIsRunning", timerIsRunning);
    v.field("timeText", timeText);
}

void TimerNew::start() { timerIsRunning = true; }

void TimerNew::update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        // A third of the frame time is taken off, so the default 10 lasts about 30 real seconds.
        timeRemaining -= deltaTime() / 3.0f;
        DisplayTime(timeRemaining);
    } else {
        world().loadScene(0);
        log::info("Time has run out!");
        timeRemaining = 0;
        // Stops the countdown, so later updates do not ask for the scene again.
        timerIsRunning = false;
    }
}

std::string TimerNew::format(float t) {
    // The added second makes 9.2 show as 00:10 and 59.5 as 01:00; 00:00 appears only once t is
    // below zero.
    float u = t + 1.0f;
    // The last step may leave t a hair below zero; the display never goes negative.
    if (u < 0) u = 0;
    auto minutes = static_cast<long>(std::floor(u / 60.0f));
    auto secs = static_cast<long>(std::floor(std::fmod(u, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, secs);
    return buf;
}

void TimerNew::DisplayTime(float t) {
    timeText.with([t](UiText& text) { text.setText(format(t)); });
}

}  // namespace ah
