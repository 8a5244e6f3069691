/*
 * Takes a death from the count through to respawn, offer or game over. DeathPlayer books the death
 * and picks one of three paths; each fades the same black image and queues its later steps as
 * tween callbacks, so these methods return before their effects have played out. Respawn hands
 * over to the spawn routine, which moves the hidden player and reveals it in a second sequence.
 * The lives count and the offer flag carry over from one death to the next.
 */
#include "enemies/character_death_system.h"

#include <charconv>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/store/store_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "services/reward_ad.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
Handle<AlphaTarget> alphaOf(const Handle<UiImage>& h) { return Handle<AlphaTarget>(h.get()); }

// The player's turn after a respawn, Euler degrees.
constexpr Vec3 kSpawnTurn{0, -140.33f, 0};
}  // namespace

void CharacterDeathSystem::describe(FieldVisitor& v) {
    v.field("monsterSystem", monsterSystem);
    v.field("_player", _player);
    v.field("_Movement", _Movement);
    v.field("_playerObject", _playerObject);
    v.field("_playerUi", _playerUi);
    v.field("hideButton", hideButton);
    v.field("_darkObj", _darkObj);
    v.field("textObj", textObj);
    v.field("textFinalObj", textFinalObj);
    v.field("textRewardObj", textRewardObj);
    v.field("_spawnPoint", _spawnPoint);
    v.field("_textDeathCount", _textDeathCount);
    v.field("_darkUi", _darkUi);
    v.field("_deathCount", _deathCount);
    v.field("_deathAnalyticCount", _deathAnalyticCount);
    v.field("final", final);
    v.method("DeathPlayer", *this, &CharacterDeathSystem::DeathPlayer);
    v.method("Respawn", *this, &CharacterDeathSystem::Respawn);
    v.method("RewardlUi", *this, &CharacterDeathSystem::RewardlUi);
    v.method("StartReward", *this, &CharacterDeathSystem::StartReward);
    v.method("FinalUi", *this, &CharacterDeathSystem::FinalUi);
}

std::string CharacterDeathSystem::formatCount(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest form: 2 -> "2", 2.5 -> "2.5"
    // to_chars writes no terminating null, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

void CharacterDeathSystem::DeathPlayer() {
    KeyValueStore& store = preferences(world());
    // The stored count takes precedence; the field is only the fallback.
    _deathAnalyticCount = store.getFloat(kDeathCountKey, _deathAnalyticCount) + 1;
    store.setFloat(kDeathCountKey, _deathAnalyticCount);
    analytics(world()).logEvent("progress", "player_death", static_cast<double>(_deathAnalyticCount));

    show(hideButton, false);
    // A life is taken before the test: from 3, deaths leave 2, 1 and 0, so the third reaches the
    // offer instead of a respawn.
    _deathCount = _deathCount - 1;
    show(_darkObj, true);

    _player.with([](IPlayerHand& p) {
        p.pickUp = false;
        p.Drop();
    });

    if (_deathCount > 0) {
        Respawn();
    } else if (final) {
        FinalUi();
    } else {
        RewardlUi();
        // After a reward respawn at 0, the next death gives -1 and, with this set, goes to game
        // over.
        final = true;
    }
}

void CharacterDeathSystem::Respawn() {
    show(textRewardObj, false);
    _textDeathCount.with([this](UiText& t) { t.setText(formatCount(_deathCount)); });

    tweens(world())
        .sequence(*this)
        .append(Tween::fadeAlpha(alphaOf(_darkUi), 1, 2.0f))
        .appendCallback([this] { show(textObj, true); })
        .appendInterval(0.1f)
        .appendCallback([this] { startRoutine(*this, spawn()); });

    // Runs in the same call that queues the fade, so the player is hidden from the start, not once
    // the screen is black.
    show(_playerObject, false);
}

// Ends as soon as its sequence is queued; the turn and the reveal then play on without it.
Routine CharacterDeathSystem::spawn() {
    show(hideButton, false);
    _Movement.with([](IPlayerControls& m) { m.SetControlsEnabled(true); });
    show(_playerUi, true);
    if (Entity* p = _playerObject.get()) {
        // Without a spawn point the player reappears where it was hidden.
        if (Entity* s = _spawnPoint.get()) p->transform().setPosition(s->transform().position());
    }
    logPlayerPosition();
    co_await nextFrame();

    _Movement.with([](IPlayerControls& m) { m.chek = false; });
    // The turn and two pauses take 0.1 + 1 + 1 = 2.1 s, then the player is shown and the black
    // image clears in 0.1 s.
    tweens(world())
        .sequence(*this)
        .append(Tween::localRotate(_playerObject, kSpawnTurn, 0.1f))
        .appendInterval(1.0f)
        .appendInterval(1.0f)
        .appendCallback([this] {
            // Set before the player shows and again after the last fade, so a state that changed
            // in between also returns to idle.
            setMonsterIdle();
            logPlayerPosition();
            show(_playerObject, true);
            show(_darkObj, false);
            show(textObj, false);
        })
        .append(Tween::fadeAlpha(alphaOf(_darkUi), 0, 0.1f))
        .appendCallback([this] { setMonsterIdle(); });
}

// Sets no time limit on the offer; Respawn and FinalUi both hide it as their first step.
void CharacterDeathSystem::RewardlUi() {
    tweens(world())
        .sequence(*this)
        .append(Tween::fadeAlpha(alphaOf(_darkUi), 1, 1.0f))
        .appendCallback([this] { show(textRewardObj, true); });
}

// Grants nothing itself: it marks the ad as a death offer, clears the other three flags and shows
// it. The event is logged even without a placement.
void CharacterDeathSystem::StartReward() {
    if (RewardAd* ad = RewardAd::Instance.get()) {
        ad->OpenDeath = true;
        ad->Kloun = false;
        ad->Robot = false;
        ad->Fei = false;
        ad->ShowRewardedAd();
    } else {
        // No ad placement: the offer stays up; the player may ask again or decline.
        log::warn("CharacterDeathSystem: no rewarded-ad placement; the extra-life offer stays up");
    }
    analytics(world()).logEvent("extra_life");
}

// Hides the offer first because declining it arrives here with the text still up.
void CharacterDeathSystem::FinalUi() {
    show(textRewardObj, false);
    tweens(world())
        .sequence(*this)
        .append(Tween::fadeAlpha(alphaOf(_darkUi), 1, 2.0f))
        .appendCallback([this] { show(textFinalObj, true); })
        .appendInterval(3.0f)
        .appendCallback([this] { world().loadScene(0); });
}

void CharacterDeathSystem::setMonsterIdle() {
    monsterSystem.with([](ITeacher& m) { m.state = "idle"; });
}

void CharacterDeathSystem::logPlayerPosition() {
    if (Entity* p = _playerObject.get()) {
        Vec3 v = p->transform().position();
        log::info("Player position (", v.x, ", ", v.y, ", ", v.z, ")");
    }
}

}  // namespace ah
