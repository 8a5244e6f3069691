#include "menus/destroy_load_scene.h"

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
// Kill, reset the caches, kill again: a callback of a killed tween may have
// started another.
void stopAllTweens(World& w) {
    TweenEngine& t = tweens(w);
    t.killAll();
    t.reset();
    t.killAll();
}
}  // namespace

void DestroyLoadScene::describe(FieldVisitor& v) {
    v.field("dark", dark);
    v.field("destroy", destroy);
    v.method("NextScene", *this, &DestroyLoadScene::NextScene);
}

void DestroyLoadScene::NextScene() {
    stopAllTweens(world());
    dark.with([](Entity& e) { e.setActive(true); });
    for (auto& h : destroy) h.with([this](Entity& e) { world().destroy(e); });
    startRoutine(*this, leave());
}

Routine DestroyLoadScene::leave() {
    co_await seconds(kDelay);
    stopAllTweens(world());
    world().loadSceneAsync(0);
}

}  // namespace ah
