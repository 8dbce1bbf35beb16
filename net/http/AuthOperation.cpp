/*
 * Posts one of three authentication requests and extracts a single string member from the JSON
 * answer. Each public call goes through Send, which keeps the request in activeTask so that Cancel
 * can abort it.
 */
#include "net/http/AuthOperation.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"

AuthOperation::AuthOperation(Success success, Failure failure, APIManager* api)
    : onSuccess(std::move(success)), onFailure(std::move(failure)), api_(api) {}

// The request's callbacks capture this; aborting drops them before the object is gone.
AuthOperation::~AuthOperation() { Cancel(); }

void AuthOperation::RegisterAsGuest() { Send(RequestMeta("/guest/generate").SetPayload(QXNetwork::Json::object())); }

void AuthOperation::VerifyToken(const std::string& token) {
  Send(RequestMeta("/guest/verify").SetPayload(QXNetwork::Json{{"token", token}}));
}

void AuthOperation::PortalCode(const std::string& token) {
  Send(RequestMeta("/portal/code").SetPayload(QXNetwork::Json{{"token", token}}), "code");
}

void AuthOperation::Cancel() {
  // activeTask is null before the first send, and also when Send found no application manager.
  if (activeTask && activeTask->GetState() != HttpRequest::State::Finished) activeTask->Abort();
}

void AuthOperation::Send(const RequestMeta& meta, const char* member) {
  auto succeeded = [this, member](const QXNetwork::Json& response) { RequestDidSucceed(response, member); };
  auto failed = [this](const APIError& error) {
    if (onFailure) onFailure(error);
  };
  if (api_) activeTask = api_->Perform(meta, succeeded, failed);
  else activeTask = RequestMetaExtensions::Send(meta, succeeded, failed);
}

void AuthOperation::RequestDidSucceed(const QXNetwork::Json& response, const char* member) {
  std::string value;
  // A missing or non-string member leaves value empty. That is logged but still goes to onSuccess,
  // so the caller has to handle an empty string.
  if (auto it = response.find(member); it != response.end() && it->is_string()) value = it->get<std::string>();
  if (value.empty()) G::Log().Error(std::string(member) == "code" ? "Received empty portal code from backend"
                                                                  : "Received empty token from backend");
  if (onSuccess) onSuccess(value);
}
