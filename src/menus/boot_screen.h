// The first scene's boot: a short splash the first time the scene opens in a
// run (and, on the very first run, the language window 2.5 s after start).
// Opened again later in the run, it skips the splash, starts the menu music
// at once, removes the banner and asks for an interstitial after 1 s.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class AudioSource;
class SaveManager;
class UiImage;

class BootScreen : public Component {
public:
    static constexpr float kSplashHold = 1.5f;
    static constexpr float kSplashFade = 1.0f;
    static constexpr float kBackgroundFade = 0.2f;
    static constexpr float kLanguageWindowAt = 2.5f;
    static constexpr float kReturnAdDelay = 1.0f;

    // All authored.
    Handle<Entity> _bootScreenObject;  // the splash
    Handle<Entity> _bgObject;          // the background behind it
    Handle<Entity> _languageWindow;    // the first-run language window
    Handle<UiImage> _bootScreen;       // the splash picture, faded out
    Handle<UiImage> _bg;               // the background picture, faded out
    Handle<AudioSource> _mainAudio;    // the menu music
    Handle<SaveManager> _saveManager;

    void describe(FieldVisitor& v) override;
    void start() override;
};

}  // namespace ah
