// End-to-end harness: a real vesk-server on a free loopback port with its own database,
// headless vesk clients with their own data directories and scripts, and the clients'
// log lines caught by a syslog listener of our own. Everything a test starts is stopped
// by its owner's destructor, by process id.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// The binaries under test: this build's, unless VESK_E2E_CLIENT / VESK_E2E_SERVER name others.
std::filesystem::path ClientBinary();
std::filesystem::path ServerBinary();

// A fresh directory under the system's temporary one, removed with its contents unless
// `keep` was set (a failing test keeps its logs for reading) or VESK_E2E_KEEP is 1.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  bool keep = false;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& text);

// One child process with its output in two files. The destructor kills it if it still runs.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status once it has ended within `timeout`: the exit code, or 128 + the signal.
  std::optional<int> Wait(Millis timeout);
  // Sends `signal` and waits up to `timeout`; SIGKILL after that. Returns the exit status.
  int Stop(int signal, Millis timeout = 5000ms);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A UDP syslog collector on 127.0.0.1: keeps the text after the header of each datagram.
class SyslogCollector {
 public:
  SyslogCollector();
  ~SyslogCollector();
  SyslogCollector(const SyslogCollector&) = delete;
  SyslogCollector& operator=(const SyslogCollector&) = delete;

  std::uint16_t port() const { return port_; }
  std::vector<std::string> Lines() const;
  std::size_t Count() const;
  // Index of the first line at or after `from` containing `needle`, waiting up to `timeout`.
  std::optional<std::size_t> WaitFor(const std::string& needle, Millis timeout, std::size_t from = 0) const;
  std::optional<std::size_t> Find(const std::string& needle, std::size_t from = 0) const;
  std::string Text() const;  // every line, for failure messages

 private:
  void Receive();

  int socket_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// vesk-server with a database in `dir`; started by Start(), again on the same port by
// Restart() after Kill() or Stop().
class ServerInstance {
 public:
  ServerInstance(std::filesystem::path dir, nlohmann::json settings = nlohmann::json::object());
  ~ServerInstance();

  // Starts on `port` (0: a free one) and waits for "listening on ADDR:PORT".
  void Start(std::uint16_t port = 0);
  void Restart() { Start(port_); }
  int Kill();  // SIGKILL: a crash, nothing closed cleanly
  int Stop();  // SIGTERM: a clean stop
  bool running() const { return process_ != nullptr; }

  std::uint16_t port() const { return port_; }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& database() const { return db_; }
  std::string Log() const;  // stdout and stderr of every run

  // Runs the one-shot admin command on this database; returns its exit status and output.
  int RevokeTokensOf(const std::string& username, std::string* output = nullptr) const;

 private:
  std::filesystem::path dir_, db_, settingsFile_;
  std::uint16_t port_ = 0;
  int runs_ = 0;
  std::unique_ptr<Process> process_;
};

// A headless vesk client with its own data directory and log collector.
class ClientInstance {
 public:
  // `dataDir` empty: a new one in `dir`; otherwise an earlier client's, to start it again.
  ClientInstance(std::filesystem::path dir, const ServerInstance& server, const std::string& script,
                 std::filesystem::path dataDir = {}, const std::vector<std::string>& extraArgs = {});
  ~ClientInstance();

  SyslogCollector& log() { return log_; }
  const std::filesystem::path& dataDir() const { return data_; }
  // The exit status within `timeout`, or nothing (the client is then killed).
  std::optional<int> Wait(Millis timeout);
  int Stop();  // SIGTERM, for clients whose script only keeps them alive
  std::string Stdout() const;  // what the script's dump commands wrote, among the rest
  std::string Output() const;  // stdout and stderr
  // Everything a failing test wants to see: output and log lines.
  std::string Diagnostics() const;

  // A stored value of the game ("tolvaran:v9:" + key) parsed as JSON, read while it runs
  // or after it ended; nothing when absent.
  std::optional<nlohmann::json> Stored(const std::string& key) const;

 private:
  std::filesystem::path dir_, data_, script_;
  SyslogCollector log_;
  std::unique_ptr<Process> process_;
};

// Polls `condition` every 50 ms until it holds or `timeout` passes.
template <class F>
bool Eventually(F condition, Millis timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// A plain HTTP/1.1 POST of a JSON body to 127.0.0.1:`port`; the status and the body.
struct HttpResult {
  int status = 0;
  std::string body;
};
HttpResult PostJson(std::uint16_t port, const std::string& path, const std::string& body);
// Any method, with a JSON body (empty: none), waiting up to `timeoutS` for each read.
HttpResult Http(std::uint16_t port, const std::string& method, const std::string& path, const std::string& body = "",
                int timeoutS = 10);

// The lines of the transitions of the connection state machine, as "From>To" pairs of the
// short state names, in log order from `from`.
std::vector<std::string> Transitions(const SyslogCollector& log, std::size_t from = 0);

}  // namespace e2e
