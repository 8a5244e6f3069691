/*
 * Keeps a single watch routine by its id: a second start does nothing while the scheduler still
 * runs the first.
 */
#include "enemies/enemy.h"

namespace ah {

void Enemy::describe(FieldVisitor& v) {
    Detection::describe(v);
    v.getter("_watching", [this] { return _watching && routineScheduler(world()).isRunning(_watching); });
    v.method("StartWatching", *this, &Enemy::StartWatching);
    v.method("StopWatching", *this, &Enemy::StopWatching);
}

void Enemy::StartWatching() {
    // An id whose routine has ended by itself, for lack of an area, does not block a restart.
    if (_watching && routineScheduler(world()).isRunning(_watching)) return;
    _watching = startRoutine(*this, WatchDetectionArea());
}

void Enemy::StopWatching() {
    if (!_watching) return;
    stopRoutine(*this, _watching);
    _watching = {};
}

}  // namespace ah
