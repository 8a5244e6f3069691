// Starts the analytics service once per run: its dependency check runs on a
// worker thread; the answer is applied on the main thread (collection on,
// the sign-up-method property, the user id).
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

enum class DependencyStatus;

class AnalyticsManager : public Component {
public:
    static inline Handle<AnalyticsManager> Instance;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // Whether the service came up (the check answered "available").
    bool ready() const { return m_ready; }

private:
    void apply(DependencyStatus status);
    bool m_ready = false;
};

}  // namespace ah
