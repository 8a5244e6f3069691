// A four-digit keypad, the common half of the door panel and the safe's own
// panel. The keypad screen comes up when the shared interaction press finds
// the player at the panel (`chek`) and stays up until Close() or a right code.
//
// The code is compared after the fourth key press, as text, with whatever the
// four presses appended (a key may append any text). Presses after the fourth
// only lengthen the entry and never compare again; the red light's Delete()
// discards them. Enter() may also be called early by a key of the level: it
// compares the partial entry and fails like a wrong code.
#pragma once

#include <string>

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/routines/routine.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class KeypadPanel : public Component {
public:
    static constexpr int kDigits = 4;
    static constexpr float kRedLightSeconds = 1.0f;

    Handle<Entity> _pimpRed;    // the red light after a wrong code
    Handle<Entity> _lockUi;     // the keypad screen
    Handle<AudioSource> clip;   // the key-press sound
    std::string Code;           // the code, level data
    std::string Nr;             // the entry so far
    int NrIndex = 0;            // key presses so far
    Handle<ah::UiText> UiText;  // shows Nr (the field keeps its authored name)
    bool chek = false;          // the player stands at the panel

    // A key: appends its text and, at the fourth press, checks the entry.
    void CodeFunction(std::string Numbers);
    // Compares the entry with Code; each panel opens its own way.
    virtual void Enter() = 0;
    void Delete();
    void Close();

    void update() override;

protected:
    // The keypad's own fields and operations, for the panels' describe.
    void describePanel(FieldVisitor& v);
    Routine Pimp();
};

}  // namespace ah
