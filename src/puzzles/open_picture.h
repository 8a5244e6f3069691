// A picture that can be looked at closely: use opens a full-screen view of
// it, which the player closes with the view's button.
//
// Update: look-at test (look_at.h): blocked: nothing; nothing hit:
// chekOpenPicture cleared, button hidden; this picture's own "NewPicture"
// object hit: chekOpenPicture set, button shown, the shared interaction flag
// set; anything else: nothing changes. Then, in sight and the use press set:
// Pressed.
// Pressed (the view not yet open): chek set, button hidden, a sequence: the
// view shown, the enlarged picture scaled to 1.1 over 1 s, 0.6 s, the close
// button shown. The press stays set while the view is open (Pressed runs
// each frame and stops at once).
// ClosePicture: a sequence hides the close button, scales the picture to 0
// over 0.7 s and hides the view; the press, the interaction flag and chek
// are cleared at once. It can be opened again any number of times.
#pragma once

#include "interfaces/button_status.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class OpenPicture : public Component {
public:
    Handle<Entity> _buttonEnter;
    Handle<Entity> _object;    // the full-screen view
    Handle<Entity> _buttonGo;  // its close button (calls ClosePicture)
    Handle<Entity> _picture;   // the enlarged picture, scale 0 while closed
    Handle<ButtonStatus> _buttonStatus;
    int pickableLayerMask = 0;
    int pickableLayerMask1 = 0;
    Handle<Entity> PlayerCamera;
    float MaxDistance = 5;  // scene units
    Handle<Entity> doorhit;  // run-time: what this frame's look ray hit
    bool chekOpenPicture = false;  // in sight
    bool chek = false;             // the view is open

    void describe(FieldVisitor& v) override;
    void update() override;
    void ClosePicture();

private:
    void Pressed();
};

}  // namespace ah
