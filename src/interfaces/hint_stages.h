// The hint stages as the puzzles and quests see them: a row of flags over the
// quest chain, one of them set during play (the current stage). A solved step
// clears its own stage and sets the next; the hint panel reads the first set
// flag when it opens. Implemented by the hint panel; a puzzle holds a
// Handle<IHintStages> authored as "@Path#HintSystem".
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class IHintStages {
public:
    static constexpr int kStages = 15;

    virtual ~IHintStages() = default;

    // Flag `stage` (0 .. kStages-1); false outside that range.
    virtual bool hintStage(int stage) const = 0;
    // Writes flag `stage`; a stage outside the range is ignored (with a log line).
    virtual void setHintStage(int stage, bool set) = 0;

    // One solved step: clears `from`, then sets `to`.
    void advanceHintStage(int from, int to) {
        setHintStage(from, false);
        setHintStage(to, true);
    }
};

}  // namespace ah
