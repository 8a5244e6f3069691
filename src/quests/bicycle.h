// The last step: the diary handed over at the bicycle starts the ending (it
// activates `bycikle`, which holds it). No language table, no hint sound:
// the hint is the authored text of `_textHint`.
#pragma once

#include "quests/look_at_quest.h"

namespace ah {

class Bicycle : public LookAtQuest {
public:
    Handle<QuestItem> _questItem;  // the diary: Notepad
    Handle<Entity> _keyObject;     // the diary's object, gone once handed over
    Handle<Entity> bycikle;        // holds the ending; inactive until the hand-over

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Bicycle"; }
    void placingCheck() override;
    bool hintAllowed() const override { return !(_questItem.get() && _questItem->Notepad); }
    const HintLine* hintLine() const override { return nullptr; }

private:
    void Pressed();
};

}  // namespace ah
