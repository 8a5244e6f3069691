// A picture that can be taken down: it falls off the wall with a crash the
// teacher hears. The one the item placement chose (`take`) hides the pliers:
// taking it down releases them and completes the step of stage 11.
//
// Update, only once the library door is open (`_openLibrary.final`) or for a
// picture that can be taken from the start (`koridor`):
//   1. look-at test (look_at.h): blocked: nothing; nothing hit: chek cleared,
//      button hidden; this picture's own "Picture" object hit: chek set,
//      button and the shared interaction flag shown/set; anything else:
//      nothing changes;
//   2. use press and chek: Pressed.
// Pressed (only while the look is on this picture): _object to layer 0 (the
// rays no longer find it), the press and the interaction flag cleared, the
// button hidden, a noise at the picture for the teacher, then a sequence:
// the body made dynamic (it falls), 0.6 s, the crash, ChekTake, and this
// component disabled. A picture falls once.
//
// Only the picture looked at acts: with several pictures in one room, a look
// at one of them arms that one alone.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/hint_stages.h"
#include "interfaces/quest_step.h"
#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"

namespace ah {

class TakePicture : public Component {
public:
    Handle<ITeacher> _monsterSystem;
    Handle<IHintStages> hintSystem;
    Handle<Entity> _openLibrary;      // the library door: the `final` of its IQuestStep unlocks the picture
    Handle<Rigidbody> _pictureRb;     // kinematic while it hangs
    Handle<AudioSource> _clip;        // the crash
    Handle<Entity> _buttonEnter;
    Handle<Entity> _object;           // the picture as the look ray sees it (tag "Picture")
    Handle<Entity> pilars;            // the pliers behind it
    Handle<ButtonStatus> _buttonStatus;
    int pickableLayerMask = 0;   // layers the pictures are found on
    int pickableLayerMask1 = 0;  // layers that block the view
    Handle<Entity> PlayerCamera;
    float MaxDistance = 5;       // scene units
    Handle<Entity> doorhit;      // run-time: what this frame's look ray hit
    bool take = false;     // hides the pliers; set by the item placement
    bool koridor = false;  // can be taken down from the start
    bool chek = false;     // in sight

    void describe(FieldVisitor& v) override;
    void update() override;
    // Releases the pliers if this picture hides them.
    void ChekTake();

private:
    bool libraryOpen() const;
    void Pressed();
};

}  // namespace ah
