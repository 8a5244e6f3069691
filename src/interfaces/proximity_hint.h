// The proximity hint routine: what every puzzle and quest component runs when
// the use button is pressed within its reach but the puzzle cannot act.
//
// A component that uses it owns the two flags and the two references below
// (declared in its own `describe` under these names) and, in its per-frame
// check, starts a new routine in every frame in which
// `_buttonStatus.chekQuest` and `ChekHint` are both set (plus its own extra
// conditions):
//
//     if (_buttonStatus->chekQuest && ChekHint) startRoutine(*this, OpenHint());
//     Routine OpenHint() { return proximityHint(hintTarget()); }
//
// The routine, from its start (the first steps run inside startRoutine):
//   1. ends at once if ChekQuest is set or ChekHint is clear, so of the
//      routines started in consecutive frames only the first goes on;
//   2. sets ChekQuest;
//   3. voiced form only: plays the hint sound and writes the message of the
//      save record's language into the UiText on _textHint (flags tested in
//      the order English, Chinese, Spanish, French, Portuguese, Russian,
//      German, Hindi: the last set one wins; none set leaves the text);
//   4. shows _textHint;
//   5. waits 2 s;
//   6. hides _textHint, clears chekQuest, ChekHint and ChekQuest.
// It is never stopped when its component opens: the text still hides and the
// flags still clear when the 2 s are up. It ends early only with its owner
// (the owner's object deactivated or destroyed), and then the text stays as
// it was. A text object or button state removed while it waits is left
// alone; the flags are cleared all the same.
#pragma once

#include <array>

#include "interfaces/button_status.h"
#include "platform/audio/audio_components.h"
#include "platform/core/entity.h"
#include "platform/core/handle.h"
#include "platform/routines/routine.h"
#include "state/save_manager.h"

namespace ah {

// One hint message in the eight languages, in the order the flags are
// tested: English, Chinese, Spanish, French, Portuguese, Russian, German,
// Hindi. "\n" is a line break.
using HintLine = std::array<const char*, 8>;

// The message the record's language flags select (the last set flag in the
// order above), or null when none is set.
const char* hintMessage(const SaveManager& save, const HintLine& line);

// The component's hint state the routine reads and writes. The flags are the
// component's own members, so they live as long as the routine can (a
// routine ends with its owner).
struct HintTarget {
    bool& ChekHint;
    bool& ChekQuest;
    Handle<Entity> _textHint;
    Handle<ButtonStatus> _buttonStatus;
};

constexpr float kHintSeconds = 2.0f;

// The plain form (cages, the card lock, the bicycle).
Routine proximityHint(HintTarget target);
// The voiced form (doors, the safe, the quests). `line` is copied.
Routine voicedProximityHint(HintTarget target, Handle<AudioSource> sound, Handle<SaveManager> save, HintLine line);

}  // namespace ah
