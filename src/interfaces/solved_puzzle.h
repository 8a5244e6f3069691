// A puzzle as the creatures that react to it see it: solved for good or not
// (the cat's bowl sends the cat to it, the aluminium slows the second pursuer).
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class ISolvedPuzzle {
public:
    virtual ~ISolvedPuzzle() = default;

    bool ChekOpen = false;  // opened; never cleared
};

}  // namespace ah
