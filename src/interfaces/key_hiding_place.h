// A hiding place of the first key, as the quest item placement sees it: the
// mailbox (OpenKey) and the rug (Kovrik). The placement sets `mailBox` on
// the one it put the key in; the level leaves it false and nothing else sets
// it. The implementer declares the field in its own describe.
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class IKeyHidingPlace {
public:
    virtual ~IKeyHidingPlace() = default;

    bool mailBox = false;  // holds the first key
};

}  // namespace ah
