// A puzzle step as the later steps see it: `final` is set when it is solved
// (the library door's, which unlocks the principal's pictures). The
// implementer declares the field in its own describe.
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class IQuestStep {
public:
    virtual ~IQuestStep() = default;

    bool final = false;  // solved
};

}  // namespace ah
