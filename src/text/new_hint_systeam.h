// The dialogue hints: five speech bubbles that grow onto the screen at fixed
// moments (the greeting and the first task when play begins; the teacher
// warning, with a blinking highlight, when the main door opens; two reminders
// 3 and 6 minutes after that), their lines in eight languages and two tip
// lines shown elsewhere in the interface.
//
// A bubble is authored inactive at scale 0. Opening activates it and grows it
// to scale 1 after its wait; closing shrinks it to 0 and deactivates it. The
// waits run on tween sequences, so bubbles 4 and 5 sit active and invisible
// through their long waits, and a bubble closed or destroyed before its grow
// simply stays out of sight (a tween on an inactive or destroyed target shows
// nothing).
#pragma once

#include <array>
#include <string>
#include <cstddef>

#include "interfaces/dialogue_hints.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager;
class UiImage;
class UiText;

class NewHintSysteam : public Component, public IDialogueHints {
public:
    static constexpr size_t kLines = 12;  // _first .. _tips2, declaration order

    Handle<Entity> _hint1;  // the greeting
    Handle<Entity> _hint2;  // the first task
    Handle<Entity> _hint3;  // the teacher warning
    Handle<Entity> _hint4;  // the key card reminder (3 minutes)
    Handle<Entity> _hint5;  // the blue key reminder (6 minutes)
    Handle<UiText> _first;
    Handle<UiText> _first1;
    Handle<UiText> _two;
    Handle<UiText> _two1;
    Handle<UiText> _three;
    Handle<UiText> _three1;
    Handle<UiText> _foo;
    Handle<UiText> _foo1;
    Handle<UiText> _five;
    Handle<UiText> _five1;
    Handle<UiText> _tips1;
    Handle<UiText> _tips2;
    Handle<SaveManager> _saveManager;  // the language flags
    Handle<UiImage> _hit;              // blinks four times when bubble 3 has grown

    // Bubble 1 grows 0.5 .. 1.5 s after the call and hands over to bubble 2
    // at 6.5 s.
    void OpenFirst() override;
    // Closes bubble 1; bubble 2 grows 3 .. 4 s after the call and stays.
    void OpenTwo();
    // Bubble 3 grows 4 .. 5 s after the call, then `_hit` blinks (ending at
    // full alpha); bubbles 4 and 5 are scheduled at once.
    void OpenThree() override;
    void OpenFoo();   // bubble 4 grows 180 .. 181 s after the call
    void OpenFive();  // bubble 5 grows 360 .. 361 s after the call
    void CloseFirst();  // shrinks over 1 s
    void CloseTwo();    // these four shrink over 0.5 s
    void CloseThree();
    void CloseFoo();
    void CloseFive();
    // Bubble 5 is gone for the rest of the level.
    void DestroyFive();

    // Line `slot` (< kLines) in `language` (the record's flag order).
    static std::string line(size_t slot, size_t language);

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    std::array<Handle<UiText>*, kLines> slots();
    void open(const Handle<Entity>& bubble, float wait);
    void close(const Handle<Entity>& bubble, float duration);
};

}  // namespace ah
