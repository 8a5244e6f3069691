// A hiding spot: a trigger volume that offers the hide button while the
// player stands in it. The hide press (ButtonStatus.buttonStatusHiding) takes
// the player out of the world and hands the view to the spot's hiding camera,
// whose HidingCamSystem brings the player back on the next press.
//
// Per spot: outside (prompt hidden) -> inside (`activateTrigger`, button and
// prompt shown) -> hidden (`Player` inactive, `HidingCamera` active). The
// hidden player's volume hears no exit (switching a side off ends an overlap
// silently), so the hide button stays up to bring the player back, and the
// player reappearing in the volume enters it again.
//
// A press made outside every spot stays armed and hides the player in the
// first spot entered.
#pragma once

#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "state/save_manager.h"

namespace ah {

class HidingSystem : public Component, public LevelCheckable {
public:
    Handle<Entity> _stick;           // the movement joystick
    Handle<Entity> upDown;           // the run and crouch buttons
    Handle<Entity> ads;              // a further on-screen button, hidden while hidden
    Handle<Entity> lookStick;        // the look stick used while hidden
    Handle<ITeacher> _monsterSystem;  // a chasing teacher walks to the spot
    Handle<Entity> Player;           // the player's object, inactive while hidden
    Handle<Entity> HidingCamera;     // the spot's camera object, inactive until the player hides
    AudioClipRef Sound;              // played at the spot when the player hides
    Handle<Entity> text;             // the hide prompt
    Handle<Entity> lockButton;       // hidden when hiding and not brought back on leaving
    Handle<Entity> text2;            // the prompt shown while hidden
    Handle<Entity> hand;             // the hide button
    bool activateTrigger = false;    // the player is inside and may hide
    Handle<SaveManager> _save;       // the language of the two prompts

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // The two prompts in the set language (English when no record is wired).
    static const char* hidePrompt(const SaveManager* save);
    static const char* hiddenPrompt(const SaveManager* save);

private:
    void hide();
};

// Writes `line` into the object's text, if it has one.
void writePrompt(Entity* prompt, const char* line);

}  // namespace ah
