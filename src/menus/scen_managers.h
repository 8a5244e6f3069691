// The main menu of the first scene: mode choice, start, the gore toggle, the
// store links, quit, and the menu music's fade-in.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/routines/routine.h"

namespace ah {

class AudioSource;
class SaveManager;

class ScenManagers : public Component {
public:
    // All authored references.
    Handle<SaveManager> _save;
    Handle<AudioSource> _music;  // faded in from 0 to the music setting after start-up
    Handle<Entity> _easyButton;
    Handle<Entity> _normalButton;
    Handle<Entity> _hardButton;
    Handle<Entity> _ghostButton;
    Handle<Entity> _buttonGo;  // the start button, hidden until a mode is chosen
    Handle<Entity> _easyText;  // descriptions, one shown at a time
    Handle<Entity> _normalText;
    Handle<Entity> _hardText;
    Handle<Entity> _ghostText;
    Handle<Entity> _bloodOn;  // the gore toggle's two states
    Handle<Entity> _bloodOff;

    static constexpr float kChosenScale = 0.7f;
    static constexpr float kOtherScale = 0.5f;
    static constexpr float kScaleSeconds = 0.7f;

    // Each sets exactly its own mode flag on the settings object, grows its
    // button, shrinks the other three, shows its description and the start button.
    void SelectEasyGame();
    void SelectNormalGame();
    void SelectHardGame();
    void SelectGhostGame();
    // Kills every tween (kill, reset, kill) and loads build index `index` at
    // the end of the frame.
    void ScenLoad(int index);
    // The gore setting, saved at once.
    void BloodOn();
    void BloodOff();
    // Store pages from the build's configured links ("rateUs", "moreGames").
    void OpenRateUs();
    void OpenMoreGames();
    void Quit();

    void describe(FieldVisitor& v) override;
    void awake() override;
    void start() override;

private:
    enum class Mode { Easy, Normal, Hard, Ghost };
    void select(Mode mode);
    Routine musicFadeIn();
};

}  // namespace ah
