/*
 * Resolves the collector's host name on a detached thread, picks one of its addresses by the clock
 * and puts a SyslogSink for that address into the root appender. Only the root's list of sinks
 * changes, so whoever already holds the root needs no rewiring. The outcome comes back through a
 * shared future, which is fulfilled after success and failure alike.
 */
#include "app/log/PapertrailLogger.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "app/log/SyslogSink.h"

namespace {

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// An empty result stands for every failure: no host, a port outside 1..65535 or a failed lookup.
// Fixing the socket type keeps getaddrinfo from listing the same address once per type, which
// would skew PickAddress.
std::vector<Address> Resolve(const std::string& host, int port) {
  std::vector<Address> found;
  if (host.empty() || port <= 0 || port > 65535) return found;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return found;
  for (const addrinfo* it = list; it != nullptr; it = it->ai_next) {
    if (it->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address address;
    std::memcpy(&address.storage, it->ai_addr, it->ai_addrlen);
    address.length = it->ai_addrlen;
    found.push_back(address);
  }
  freeaddrinfo(list);
  return found;
}

// Replaces an earlier remote appender of the root, so two set-ups never send each line twice.
void Install(RootAppender& root, std::shared_ptr<SyslogSink> sink) {
  // Reading, filtering and replacing the list must be one step: two set-ups interleaving here
  // could each start from the old list, and one sink would be lost.
  static std::mutex installing;
  std::lock_guard guard(installing);
  std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks;
  for (const auto& existing : root.sinks()) {
    const auto* remote = dynamic_cast<const SyslogSink*>(existing.get());
    if (remote == nullptr || remote->Name() != sink->Name()) sinks.push_back(existing);
  }
  sinks.push_back(std::move(sink));
  root.set_sinks(std::move(sinks));
}

}  // namespace

std::shared_ptr<RootAppender> PapertrailLogger::Root() {
  // Never destroyed: lines may still be written while other statics go away at exit.
  static auto* const root = new std::shared_ptr<RootAppender>(std::make_shared<RootAppender>());
  return *root;
}

std::size_t PapertrailLogger::PickAddress(std::size_t count, std::chrono::system_clock::time_point now) {
  if (count == 0) return 0;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // With 3 addresses at second 37 the index is 37 % 3 = 1. The early return for a count of zero
  // keeps this from dividing by zero.
  return static_cast<std::size_t>(local.tm_sec) % count;
}

std::shared_future<bool> PapertrailLogger::SetupAsynchronously(const LogLayout& layout, std::string host, int port,
                                                               std::shared_ptr<RootAppender> root) {
  std::promise<bool> promise;
  // Taken before the promise moves into the thread, after which the local one is empty.
  std::shared_future<bool> done = promise.get_future().share();
  // The thread owns everything it touches, so it may outlive the caller.
  std::thread([layout, host = std::move(host), port, root = std::move(root), promise = std::move(promise)]() mutable {
    bool installed = false;
    try {
      const std::vector<Address> addresses = Resolve(host, port);
      if (!addresses.empty()) {
        const Address& chosen = addresses[PickAddress(addresses.size(), std::chrono::system_clock::now())];
        auto sink = std::make_shared<SyslogSink>(AppenderName, Facility, Identity, layout, chosen.storage,
                                                 chosen.length);
        // Trace is the lowest level, so the sink itself drops no line for its level.
        sink->set_level(spdlog::level::trace);
        Install(*root, std::move(sink));
        installed = true;
      }
    } catch (...) {
      // Remote logging simply stays off for this run.
      installed = false;
    }
    promise.set_value(installed);
  }).detach();
  return done;
}
