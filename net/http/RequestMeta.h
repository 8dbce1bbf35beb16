// One request to the authentication service: a path under the API base URL, headers,
// and an optional JSON body. POST with a body, GET without.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/records/Json.h"

class HttpRequest;
struct APIError;

struct RequestMeta {
  std::string path;  // begins with "/"
  std::map<std::string, std::string> headers;
  std::optional<std::string> payload;

  explicit RequestMeta(std::string path);
  std::string method() const { return payload ? "POST" : "GET"; }
  // The compact JSON text of `object` becomes the body.
  RequestMeta& SetPayload(const QXNetwork::Json& object);
};

struct RequestMetaExtensions {
  // Performs `meta` with the application's APIManager.
  static std::shared_ptr<HttpRequest> Send(const RequestMeta& meta,
                                           std::function<void(const QXNetwork::Json&)> onSuccess,
                                           std::function<void(const APIError&)> onFailure);
};
