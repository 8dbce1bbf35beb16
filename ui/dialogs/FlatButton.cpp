/*
 * Ties a dialog button to click analytics, reusing the binding found on its object or adding one
 * when first needed.
 */
#include "ui/dialogs/FlatButton.h"

void FlatButton::Awake() { analyticsBinding = object().GetComponent<AnalyticsBinding>(); }

void FlatButton::Track(AnalyticsBinding::Events event) {
  if (!analyticsBinding) analyticsBinding = &object().AddComponent<AnalyticsBinding>();
  analyticsBinding->Event = event;
  analyticsBinding->Trigger = AnalyticsBinding::Triggers::OnClick;
}
