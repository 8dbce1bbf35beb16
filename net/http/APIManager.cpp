/*
 * Turns a RequestMeta into an HTTP request, hands it to the client and converts the outcome into a
 * JSON object or an APIError. Perform stores both callbacks in the request's onFinished, which
 * leads back to OnRequestFinished when the client reports a result. That callback holds a plain
 * pointer to the manager, so the manager must outlive its unfinished requests.
 */
#include "net/http/APIManager.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "net/transport/Url.h"

namespace {
APIManager* application = nullptr;
}

APIManager::APIManager(std::string base, HttpClient* client)
    : baseURL(std::move(base)), client_(client ? client : &HttpClient::Default()) {}

APIManager::~APIManager() {
  // Only the registered instance clears the pointer; destroying another manager leaves the
  // application's one in place.
  if (application == this) application = nullptr;
}

APIManager* APIManager::Application() { return application; }
void APIManager::SetApplication(APIManager* manager) { application = manager; }

std::shared_ptr<HttpRequest> APIManager::Perform(const RequestMeta& meta, Success onSuccess, Failure onFailure) {
  auto request = std::make_shared<HttpRequest>();
  request->url = baseURL + meta.path;
  // A query may carry a secret: URLs are logged without it.
  G::Log().Info("[HTTP]: Request. " + WithoutQuery(request->url));
  request->method = meta.method();
  for (const auto& [name, value] : meta.headers) request->headers.emplace_back(name, value);
  request->connectTimeout = kConnectTimeout;
  request->body = meta.payload;
  request->onFinished = [this, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](HttpRequest& r) {
    OnRequestFinished(r, onSuccess, onFailure);
  };
  client_->Send(request);
  return request;
}

void APIManager::OnRequestFinished(HttpRequest& request, const Success& onSuccess, const Failure& onFailure) {
  if (request.IsAborted()) return;
  const std::string where = WithoutQuery(request.PathAndQuery());
  const auto& response = request.Response();
  // A 204 with an empty body passes this test but then fails the parse, so it is reported through
  // onFailure with status 204.
  if (response && response->status < 300) {
    G::Log().Debug("[HTTP]: Done. " + where);
    // The false argument turns parse exceptions off; bad text gives a discarded value instead.
    QXNetwork::Json body = QXNetwork::Json::parse(response->body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      const std::string message = body.is_discarded() ? "the response is not JSON" : "the response is not a JSON object";
      G::Log().Info("[HTTP]: Error " + where + ". reason? " + message);
      if (onFailure) onFailure(APIError{message, std::nullopt, response->status});
      return;
    }
    if (onSuccess) onSuccess(body);
    return;
  }
  const std::string reason =
      response ? std::to_string(response->status) + " - " + response->statusMessage : std::string("Response is null");
  G::Log().Info("[HTTP]: Error " + where + ". reason? " + reason);
  if (!onFailure) return;
  // A transport failure carries its own message and no status. An answer such as 404 carries "404
  // - Not Found" and status 404.
  if (!response && request.Error()) onFailure(APIError{request.Error()->message, request.Error(), std::nullopt});
  else onFailure(APIError{reason, std::nullopt, response ? std::optional<int>(response->status) : std::nullopt});
}
