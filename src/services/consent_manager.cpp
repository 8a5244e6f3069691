/*
 * Runs a chain of asynchronous steps: refresh the consent information, load a form if one is
 * available, show it if consent is required, and load another once it is dismissed. The chain ends
 * at an error, when no form is available, or when the status is no longer Required. Each callback
 * reaches the component through a handle and stops if it is gone.
 */
#include "services/consent_manager.h"

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "services/single_instance.h"

namespace ah {

void ConsentManager::describe(FieldVisitor& v) {
    v.getter("_consentForm", [this] { return _consentForm != nullptr; });
}

void ConsentManager::start() {
    if (!claimInstance(*this, Instance)) return;
    ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    Handle<ConsentManager> self(this);
    ads(world()).provider().requestConsentInfoUpdate(params, [self](std::optional<AdError> error) {
        ConsentManager* c = self.get();
        if (!c) return;
        if (error) {
            log::error(error->text());
            return;
        }
        if (ads(c->world()).provider().isConsentFormAvailable()) {
            log::info("Load");
            c->loadForm();
        }
    });
}

void ConsentManager::loadForm() {
    Handle<ConsentManager> self(this);
    ads(world()).provider().loadConsentForm([self](std::shared_ptr<ConsentForm> form, std::optional<AdError> error) {
        ConsentManager* c = self.get();
        if (!c) return;
        if (error || !form) {
            log::error(error ? error->text() : std::string("no consent form"));
            return;
        }
        // Stored before the status test, so the form is kept even when it is not shown.
        c->_consentForm = form;
        if (ads(c->world()).provider().consentStatus() != ConsentStatus::Required) return;
        form->show([self](std::optional<AdError> dismissError) {
            ConsentManager* m = self.get();
            if (!m) return;
            if (dismissError) {
                log::error(dismissError->text());
                return;
            }
            log::info("Load1");
            // Goes round again: the status is read anew after the load, so the form returns if
            // dismissing it left consent still Required.
            m->loadForm();
        });
    });
}

}  // namespace ah
