// One HTTP request of the client and, once finished, its response or failure. Requests
// run on the network loop (IoLoop); the finish callback arrives from IoLoop::Poll().
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/transport/NetException.h"

struct HttpResponse {
  int status = 0;
  std::string statusMessage;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class HttpRequest {
 public:
  enum class State { Initial, Queued, Processing, Finished };

  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::chrono::milliseconds connectTimeout{10000};
  // Called once when the request finishes, unless it was aborted.
  std::function<void(HttpRequest&)> onFinished;

  State GetState() const { return state; }
  bool IsAborted() const { return aborted; }
  const std::optional<HttpResponse>& Response() const { return response; }
  // The transport failure when there is no response.
  const std::optional<NetException>& Error() const { return error; }
  // The URL's path and query ("/api/v1/guest/verify").
  std::string PathAndQuery() const;

  // A request not finished yet stops here; its finish callback never runs.
  void Abort();

  // For the client that performs the request.
  void MarkQueued() { state = State::Queued; }
  void MarkProcessing() { state = State::Processing; }
  void Finish(std::optional<HttpResponse> response, std::optional<NetException> error);
  std::function<void()> cancel;  // set while processing

 private:
  State state = State::Initial;
  bool aborted = false;
  std::optional<HttpResponse> response;
  std::optional<NetException> error;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Queues `request`; it is started on the network loop. https is verified against the
  // system's trust store; plain http only to loopback addresses. No connection is kept
  // open after a request.
  virtual void Send(const std::shared_ptr<HttpRequest>& request) = 0;

  // The Beast client on IoLoop.
  static HttpClient& Default();
};
