/*
 * Brings a request to its single end through Abort or Finish: whichever comes first marks it
 * Finished, and the other then returns without effect.
 */
#include "net/http/HttpRequest.h"

#include "net/transport/Url.h"

std::string HttpRequest::PathAndQuery() const {
  auto parsed = ParseURL(url);
  return parsed ? parsed->target : url;
}

void HttpRequest::Abort() {
  if (state == State::Finished) return;
  aborted = true;
  state = State::Finished;
  onFinished = nullptr;
  // The state is already Finished, so a Finish caused by cancelling does nothing.
  if (auto c = std::move(cancel)) c();
}

void HttpRequest::Finish(std::optional<HttpResponse> r, std::optional<NetException> e) {
  if (state == State::Finished) return;
  state = State::Finished;
  cancel = nullptr;
  response = std::move(r);
  error = std::move(e);
  if (auto callback = std::move(onFinished)) callback(*this);
}
