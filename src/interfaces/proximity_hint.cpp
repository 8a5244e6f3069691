#include "interfaces/proximity_hint.h"

#include "platform/ui/ui_elements.h"

namespace ah {

const char* hintMessage(const SaveManager& s, const HintLine& line) {
    const bool flags[8] = {s.English, s.Chinese, s.Spanish, s.French, s.Portuguese, s.Russian, s.German, s.Hindi};
    const char* chosen = nullptr;
    for (size_t i = 0; i < line.size(); ++i)
        if (flags[i]) chosen = line[i];
    return chosen;
}

namespace {

// Steps 1 and 2; false when this routine is not the one that goes on.
bool claim(HintTarget& t) {
    if (t.ChekQuest || !t.ChekHint) return false;
    t.ChekQuest = true;
    return true;
}

Routine showAndClear(HintTarget t) {
    // The text may be gone by now (its object removed by the level): then it
    // is left alone, and only the component's own state is reset.
    if (Entity* text = t._textHint.get()) text->setActive(true);
    co_await seconds(kHintSeconds);
    if (Entity* text = t._textHint.get()) text->setActive(false);
    if (ButtonStatus* b = t._buttonStatus.get()) b->chekQuest = false;
    t.ChekHint = false;
    t.ChekQuest = false;
}

}  // namespace

Routine proximityHint(HintTarget t) {
    if (!claim(t)) co_return;
    co_await showAndClear(t);
}

Routine voicedProximityHint(HintTarget t, Handle<AudioSource> sound, Handle<SaveManager> save, HintLine line) {
    if (!claim(t)) co_return;
    if (AudioSource* s = sound.get()) s->Play();
    if (SaveManager* record = save.get())
        if (const char* message = hintMessage(*record, line))
            if (Entity* text = t._textHint.get())
                if (auto* ui = text->getComponent<UiText>()) ui->setText(message);
    co_await showAndClear(t);
}

}  // namespace ah
