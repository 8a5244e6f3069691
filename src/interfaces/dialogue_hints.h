// The dialogue bubbles as other rooms start them: the greeting (from the
// level's start screen) and the teacher warning with its two late reminders
// (from the main door when it opens). Implemented by the dialogue hints; a
// caller holds a Handle<IDialogueHints> authored as "@Path#NewHintSysteam".
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class IDialogueHints {
public:
    virtual ~IDialogueHints() = default;

    // The greeting bubble, then the first task bubble after it.
    virtual void OpenFirst() = 0;
    // The teacher warning; also schedules the 3- and 6-minute reminders.
    virtual void OpenThree() = 0;
};

}  // namespace ah
