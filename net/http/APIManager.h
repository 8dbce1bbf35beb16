// The request layer of the authentication service: every request goes to the base URL
// plus the request's path, and ends in exactly one of the two callbacks unless aborted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/http/HttpRequest.h"
#include "net/http/RequestMeta.h"
#include "net/records/Json.h"

// Why a request failed; there is always a message.
struct APIError {
  std::string message;
  std::optional<NetException> exception;  // the transport failure, when there was no response
  std::optional<int> status;              // the HTTP status of an answer of 300 or more
};

class APIManager {
 public:
  using Success = std::function<void(const QXNetwork::Json& response)>;
  using Failure = std::function<void(const APIError& error)>;
  static constexpr std::chrono::milliseconds kConnectTimeout{10000};

  // `client` null: the Beast client on the network loop.
  explicit APIManager(std::string baseURL, HttpClient* client = nullptr);
  ~APIManager();
  APIManager(const APIManager&) = delete;
  APIManager& operator=(const APIManager&) = delete;

  // The instance RequestMetaExtensions::Send uses (the application's); null when none.
  static APIManager* Application();
  static void SetApplication(APIManager* manager);

  // Sends at once and returns the request; the result comes later.
  std::shared_ptr<HttpRequest> Perform(const RequestMeta& meta, Success onSuccess, Failure onFailure);
  void OnRequestFinished(HttpRequest& request, const Success& onSuccess, const Failure& onFailure);

  std::string baseURL;

 private:
  HttpClient* client_;
};
