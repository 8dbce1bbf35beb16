/*
 * Forwards the Phoenix transport calls to a WebSocketClient and brings its events back, adding the
 * adapter as the first argument of each callback. The factory must fill ws before the adapter is
 * of use; without it calls do nothing and the state reads Closed.
 */
#include "net/transport/SocketTransport.h"

#include <utility>

SocketTransportAdapter::~SocketTransportAdapter() {
  if (!ws) return;
  // Detach comes first: pending steps can keep the client alive past this destructor, and its
  // callbacks hold a raw pointer to the adapter.
  ws->Detach();
  ws->Close();
}

phoenix::TransportState SocketTransportAdapter::State() const {
  if (!ws) return phoenix::TransportState::Closed;
  switch (ws->GetState()) {
    case WebSocketClient::State::Connecting: return phoenix::TransportState::Connecting;
    case WebSocketClient::State::Open: return phoenix::TransportState::Open;
    case WebSocketClient::State::Closing: return phoenix::TransportState::Closing;
    // Idle lands here too, so a transport not yet connected reads as Closed.
    default: return phoenix::TransportState::Closed;
  }
}

void SocketTransportAdapter::Connect() {
  if (ws) ws->Connect();
}

void SocketTransportAdapter::Send(const std::string& text) {
  if (ws) ws->Send(text);
}

void SocketTransportAdapter::Close(std::optional<int> code, const std::string& reason) {
  if (ws) ws->Close(code, reason);
}

std::unique_ptr<phoenix::Transport> SocketTransportFactory::Build(phoenix::ConnectionRequest request) {
  auto adapter = std::make_unique<SocketTransportAdapter>();
  SocketTransportAdapter* self = adapter.get();
  // The adapter detaches its client when it goes, so these never see a dead adapter.
  WebSocketClient::Callbacks callbacks;
  callbacks.onOpen = [self, cb = std::move(request.onOpen)] {
    if (cb) cb(*self);
  };
  callbacks.onClose = [self, cb = std::move(request.onClose)](int code, const std::string& reason) {
    if (cb) cb(*self, code, reason);
  };
  callbacks.onError = [self, cb = std::move(request.onError)](const phoenix::TransportError& error) {
    if (cb) cb(*self, error);
  };
  callbacks.onMessage = [self, cb = std::move(request.onMessage)](const std::string& text) {
    if (cb) cb(*self, text);
  };
  adapter->ws = WebSocketClient::Make(request.url, std::move(callbacks));
  // Set before the caller can call Connect, which starts the deadline.
  adapter->ws->SetConnectTimeout(kConnectTimeout);
  return adapter;
}
