// One guest registration, token verification or portal code. The first two end with a
// token (possibly empty: the game server then refuses it and verification follows), the
// last with a one-time code for the account portal's link, or each with a failure; a
// cancelled operation calls neither.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/http/APIManager.h"

class AuthOperation {
 public:
  using Success = std::function<void(const std::string& tokenOrCode)>;
  using Failure = std::function<void(const APIError& error)>;

  // `api` null: the application's APIManager.
  AuthOperation(Success onSuccess, Failure onFailure, APIManager* api = nullptr);
  ~AuthOperation();
  AuthOperation(const AuthOperation&) = delete;
  AuthOperation& operator=(const AuthOperation&) = delete;

  void RegisterAsGuest();
  void VerifyToken(const std::string& token);
  // A code that opens the account portal for this device once, within minutes.
  void PortalCode(const std::string& token);
  // Aborts a request that has not finished; a finished one is left alone.
  void Cancel();

  std::shared_ptr<HttpRequest> activeTask;
  Success onSuccess;
  Failure onFailure;

 private:
  void Send(const RequestMeta& meta, const char* member = "device_token");
  void RequestDidSucceed(const QXNetwork::Json& response, const char* member);

  APIManager* api_;
};
