// In a game level: an interstitial 2 s after the level starts.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class EasyAds : public Component {
public:
    static constexpr float kDelay = 2.0f;
    void start() override;
};

}  // namespace ah
