/*
 * Picks one of two start-ups by the BootScreen flag on the shared ProjectSettings, which is false
 * until the splash path has run once and set it. Both paths do their delayed work in tween
 * sequences owned by this component, so start itself returns at once. The save record is loaded
 * only on the splash path.
 */
#include "menus/boot_screen.h"

#include "interfaces/ad_placements.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/project_settings.h"
#include "state/save_manager.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
Handle<AlphaTarget> alphaOf(const Handle<UiImage>& h) { return Handle<AlphaTarget>(h.get()); }
}  // namespace

void BootScreen::describe(FieldVisitor& v) {
    v.field("_bootScreenObject", _bootScreenObject);
    v.field("_bgObject", _bgObject);
    v.field("_languageWindow", _languageWindow);
    v.field("_bootScreen", _bootScreen);
    v.field("_bg", _bg);
    v.field("_mainAudio", _mainAudio);
    v.field("_saveManager", _saveManager);
}

void BootScreen::start() {
    ProjectSettings& settings = *ProjectSettings::Instance;
    if (settings.BootScreen) {
        _mainAudio.with([](AudioSource& a) { a.Play(); });
        // No registered banner is a normal case and is passed over silently, while a missing
        // interstitial below is logged.
        if (IBannerAd* banner = IBannerAd::Registered.get()) banner->DestroyAd();
        tweens(world()).sequence(*this).appendInterval(kReturnAdDelay).appendCallback([] {
            if (IInterstitialAd* ad = IInterstitialAd::Registered.get()) ad->ShowAd();
            else log::warn("BootScreen: no interstitial placement registered");
        });
        return;
    }
    show(_bgObject, true);
    show(_bootScreenObject, true);
    // Steps run one after another: hold to 1.5 s, splash faded out by 2.5 s, background by 2.7 s,
    // and only then are both objects switched off and the music started.
    tweens(world())
        .sequence(*this)
        .appendInterval(kSplashHold)
        .append(Tween::fadeAlpha(alphaOf(_bootScreen), 0, kSplashFade))
        .append(Tween::fadeAlpha(alphaOf(_bg), 0, kBackgroundFade))
        .appendCallback([this] {
            show(_bgObject, false);
            show(_bootScreenObject, false);
            _mainAudio.with([](AudioSource& a) { a.Play(); });
        });
    _saveManager->Load();
    // FirstOpen is saved when the window appears, not here, so a run that ends before 2.5 s still
    // gets the window next time.
    if (!_saveManager->FirstOpen) {
        tweens(world()).sequence(*this).appendInterval(kLanguageWindowAt).appendCallback([this] {
            show(_languageWindow, true);
            _saveManager->FirstOpen = true;
            _saveManager->Save();
        });
    }
    settings.BootScreen = true;
}

}  // namespace ah
