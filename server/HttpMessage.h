#pragma once
// HTTP requests and answers as the handlers see them, free of any transport: Server.cpp
// turns Beast messages into these records and back.
#include "server/Json.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
  std::string method;  // upper case, as sent
  std::string target;  // path and query
  std::string body;
  std::string cookie         = {};  // the Cookie header, as sent
  std::string acceptLanguage = {};  // the Accept-Language header, as sent
  std::string peer           = {};  // the client's address, for limits per address; empty when unknown
};

struct HttpResponse {
  int                                              status = 200;
  std::string                                      contentType;
  std::string                                      body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Runs `work` away from the caller's thread, then `then` back on it. Password hashing
// takes tens of milliseconds and must not stall the sockets.
using Offload = std::function<void(std::function<void()> work, std::function<void()> then)>;

HttpResponse JsonResponse(int status, const Json& body);
// A page of ours: no caching, no referrer, no frames, nothing loaded from elsewhere.
HttpResponse HtmlResponse(int status, std::string body);

}  // namespace server
