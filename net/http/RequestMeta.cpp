/*
 * Prepares JSON requests and passes them to the application's APIManager.
 */
#include "net/http/RequestMeta.h"

#include <utility>

#include "net/http/APIManager.h"

RequestMeta::RequestMeta(std::string p) : path(std::move(p)) { headers["Content-Type"] = "application/json"; }

RequestMeta& RequestMeta::SetPayload(const QXNetwork::Json& object) {
  // Invalid UTF-8 in a string becomes the replacement character; the default handler would throw.
  payload = object.dump(-1, ' ', false, QXNetwork::Json::error_handler_t::replace);
  return *this;
}

std::shared_ptr<HttpRequest> RequestMetaExtensions::Send(const RequestMeta& meta,
                                                         std::function<void(const QXNetwork::Json&)> onSuccess,
                                                         std::function<void(const APIError&)> onFailure) {
  APIManager* api = APIManager::Application();
  if (!api) {
    // This failure is reported before Send returns, and the caller gets a null request.
    if (onFailure) onFailure(APIError{"no API manager", std::nullopt, std::nullopt});
    return nullptr;
  }
  return api->Perform(meta, std::move(onSuccess), std::move(onFailure));
}
