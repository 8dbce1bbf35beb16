/*
 * Turns the counts held by the Online state into text, with a question mark when they cannot be
 * read. New counts and state changes arrive as separate events; both lead to the same
 * UpdateBinding, and disabling drops both.
 */
#include "ui/bindings/OnlineMetricsBinding.h"

#include <stdexcept>
#include <string>

#include "app/events/UIEvents.h"
#include "net/state/NetworkState.h"

BindingValue OnlineMetricsBinding::Value() const {
  // Checked first so that a bad selection throws even while offline, instead of passing as a
  // question mark.
  if (selection != Selection::RankedCount && selection != Selection::RoomsCount)
    throw std::invalid_argument("OnlineMetricsBinding: selection " + std::to_string(static_cast<int>(selection)) +
                                " is not an OnlineMetricsBinding.Selection");
  const NetworkState::Base* state = networkState ? networkState() : CurrentNetworkState();
  const auto* online = dynamic_cast<const NetworkState::Online*>(state);
  if (!online || !online->metrics()) return std::string("?");
  const QXNetwork::OnlineMetrics& m = *online->metrics();
  // Just two selections get past the check above, so anything but RankedCount means rooms here.
  return std::to_string(selection == Selection::RankedCount ? m.ranked : m.rooms);
}

void OnlineMetricsBinding::OnEnable() {
  UIEvents::Network::MetricsUpdated().Subscribe(this, &OnlineMetricsBinding::UpdateBinding);
  // Leaving Online must turn the counts back to "?": no metrics event says so.
  UIEvents::Network::StateChanged().Subscribe(this, &OnlineMetricsBinding::UpdateBinding);
  UpdateBinding();
}

void OnlineMetricsBinding::OnDisable() {
  UIEvents::Network::MetricsUpdated().Unsubscribe(this, &OnlineMetricsBinding::UpdateBinding);
  UIEvents::Network::StateChanged().Unsubscribe(this, &OnlineMetricsBinding::UpdateBinding);
}
