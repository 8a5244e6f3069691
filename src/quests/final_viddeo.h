// The ending's cut-scene, about 21 s from the component's start (the level
// keeps its object inactive until the diary is handed over at the bicycle):
//    0    "final_game"; joystick hidden; both doors open; fade to dark (1.3 s)
//    1.3  the interface and the timer hidden
//    3.3  the level's teacher gone, the cut-scene's there, first camera, the ride
//    4.9  the bell
//    6.6  fade to dark (1 s); 7.6 second camera, fade back (1 s)
//    8.6  the teacher's cry; 10.6 her attack
//   12.1  both doors slam
//   14.1  fade to dark (1 s); 15.1 the closing text
//   21.1  scene 0
// Nothing in it reacts to input; it cannot be skipped.
#pragma once

#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class FinalViddeo : public Component {
public:
    static constexpr int kMenuScene = 0;

    Handle<UiImage> _darkUi;
    Handle<AudioSource> _audioBicycle;
    Handle<AudioSource> _zvonok;       // the bell
    Handle<AudioSource> monsterAudio;  // the teacher's cry
    Handle<AudioSource> door;          // the doors slamming
    Handle<Entity> _camera, _camera2;  // cut-scene cameras, activated in turn
    Handle<Animator> _dor1, _dor2;     // bool "Opened"
    Handle<Animator> monsterAnim;      // trigger "Attack"
    Handle<Entity> _ui, timer, finalDark, bycikle, monster1, monster2, text, jouystik;

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void secondStage();
};

}  // namespace ah
