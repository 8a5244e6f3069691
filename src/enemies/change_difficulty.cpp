/*
 * Turns the mode flags of the settings object into changes to the level at start. The flags are
 * tested one by one, not as alternatives, so a later block overwrites only what it sets itself:
 * Ghost with Hard ends at speeds 8.5 and 9.5 with 1 life, yet the teacher's object stays off. The
 * speeds are written to this component's own fields.
 */
#include "enemies/change_difficulty.h"

#include "enemies/character_death_system.h"
#include "enemies/monster_system.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/services/analytics.h"
#include "state/project_settings.h"

namespace ah {

void ChangeDifficulty::describe(FieldVisitor& v) {
    v.field("_load", _load);
    v.field("monsterSystem", monsterSystem);
    v.field("_anim", _anim);
    v.field("_characterDeathSystem", _characterDeathSystem);
    v.field("_dark", _dark);
    v.field("_monster", _monster);
    v.field("timer", timer);
    v.field("normalSpeed", normalSpeed);
    v.field("runSpeed", runSpeed);
}

void ChangeDifficulty::setLives(float lives) {
    _characterDeathSystem.with([lives](CharacterDeathSystem& d) { d._deathCount = lives; });
}

void ChangeDifficulty::setActive(const Handle<Entity>& e, bool on) {
    e.with([on](Entity& x) { x.setActive(on); });
}

void ChangeDifficulty::start() {
    ProjectSettings* s = ProjectSettings::Instance.get();
    // Returns before any change, so no mode event is logged either.
    if (!s) {
        log::warn("ChangeDifficulty: no settings object; the level keeps its authored values");
        return;
    }
    if (s->Ghost) {
        setActive(timer, false);
        setActive(_monster, false);
        analytics(world()).logEvent("ghost");
        setLives(5);
        setActive(_dark, false);
        normalSpeed = runSpeed = 7.9f;
        _anim.with([](Animator& a) { a.speed = 2.8f; });
        _load.with([](SaveManager& m) { m.Load(); });
    }
    if (s->Easy) {
        analytics(world()).logEvent("easy");
        setLives(5);
        setActive(_dark, false);
        normalSpeed = runSpeed = 6.5f;
        _load.with([](SaveManager& m) { m.Load(); });
    }
    // Sets no lives, so the death system keeps its own count.
    if (s->Normal) {
        analytics(world()).logEvent("normal");
        setActive(_dark, false);
        normalSpeed = 6.5f;
        runSpeed = 7.5f;
    }
    if (s->Hard) {
        analytics(world()).logEvent("hard");
        setLives(1);
        normalSpeed = 8.5f;
        runSpeed = 9.5f;
        RenderSettingsState& rs = renderSettings(world());
        // Fog is off while its mode and density change and comes on only when both are in place.
        rs.setFog(false);
        rs.setFogMode(render::FogMode::ExponentialSquared);
        rs.setFogDensity(kHardFogDensity);
        rs.setFog(true);
    }
}

}  // namespace ah
