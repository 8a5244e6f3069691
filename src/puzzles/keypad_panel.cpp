/*
 * Keys build up an entry that is checked at the fourth press through the derived panel's Enter().
 * The shared interaction flag brings the screen up, Close() takes it down, and Pimp() gives the
 * wrong-code light.
 */
#include "puzzles/keypad_panel.h"

#include "interfaces/button_status.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
}  // namespace

void KeypadPanel::describePanel(FieldVisitor& v) {
    v.field("_pimpRed", _pimpRed);
    v.field("_lockUi", _lockUi);
    v.field("clip", clip);
    v.field("Code", Code);
    v.field("Nr", Nr);
    v.field("NrIndex", NrIndex);
    v.field("UiText", UiText);
    v.field("chek", chek);
    v.method("CodeFunction", *this, &KeypadPanel::CodeFunction);
    v.method("Enter", *this, &KeypadPanel::Enter);
    v.method("Delete", *this, &KeypadPanel::Delete);
    v.method("Close", *this, &KeypadPanel::Close);
}

void KeypadPanel::update() {
    if (ButtonStatus::buttonStatus && chek) show(_lockUi, true);
}

void KeypadPanel::CodeFunction(std::string Numbers) {
    clip.with([](AudioSource& s) { s.Play(); });
    NrIndex += 1;
    Nr += Numbers;
    // The ah:: is needed because the member UiText hides the type of the same name.
    UiText.with([this](ah::UiText& t) { t.setText(Nr); });
    // Counts presses, not characters: keys "1", "2", "3", "4" check "1234", while a key adding
    // "12" still counts once.
    if (NrIndex == kDigits) Enter();
}

void KeypadPanel::Delete() {
    Nr.clear();
    NrIndex = 0;
    UiText.with([](ah::UiText& t) { t.setText(""); });
}

void KeypadPanel::Close() {
    // Without this, update() would show the screen again on the next frame while chek holds.
    ButtonStatus::buttonStatus = false;
    Delete();
    show(_lockUi, false);
}

Routine KeypadPanel::Pimp() {
    show(_pimpRed, true);
    co_await seconds(kRedLightSeconds);
    show(_pimpRed, false);
    // Cleared only after the light goes out, so the wrong entry stays readable for that second.
    Delete();
}

}  // namespace ah
