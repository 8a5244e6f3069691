// Asks the ad network's consent service, once per run, whether a privacy
// consent form must be shown, and shows it while the status is "required".
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class ConsentForm;

class ConsentManager : public Component {
public:
    static inline Handle<ConsentManager> Instance;

    std::shared_ptr<ConsentForm> _consentForm;  // the last loaded form

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void loadForm();
};

}  // namespace ah
