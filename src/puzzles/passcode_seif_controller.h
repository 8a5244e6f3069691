// The safe's own keypad: the right code runs the same opening routine as the
// blue key card, whether or not the wires are cut. A wrong code is not heard.
// Nothing in the game sets `chek`: the level arms it (the school lets the
// safe's volume do it).
#pragma once

#include "puzzles/keypad_panel.h"

namespace ah {

class OpeningSafe;

class PasscodeSeifController : public KeypadPanel {
public:
    Handle<OpeningSafe> _openingSafe;

    void Enter() override;
    // Arms and disarms the panel, for the level's own volume.
    void SetChek(bool on) { chek = on; }

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
