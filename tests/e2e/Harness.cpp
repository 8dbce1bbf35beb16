/*
 * Runs a server and clients as child processes and gives tests the means to watch them. Process
 * owns one child, and the server and client instances each hold one, with output going to files
 * that are read back whole. Each client gets its own syslog collector, whose background thread
 * appends lines under a mutex while the test thread searches them. Waiting is done by polling
 * through Eventually, so a timeout comes back as an empty or false result rather than an
 * exception. A server must be started before a client is built from it, because the client's
 * arguments contain the server's port.
 */
#include "tests/e2e/Harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

namespace {

// The suite can be pointed at other builds of the two programs.
fs::path Binary(const char* override, const char* built) {
  // A variable that is set but empty counts as unset, so the built path is used.
  const char* chosen = std::getenv(override);
  return chosen && *chosen ? fs::path(chosen) : fs::path(built);
}

}  // namespace

fs::path ClientBinary() { return Binary("VESK_E2E_CLIENT", VESK_CLIENT_BINARY); }
fs::path ServerBinary() { return Binary("VESK_E2E_SERVER", VESK_SERVER_BINARY); }

// create_directory returns false for a name that already exists, so a collision just leads to
// another random name. Other errors take the same path, and after 100 failures the constructor
// throws.
TempDir::TempDir(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / (prefix + "-" + std::to_string(random() % 100000000));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // VESK_E2E_KEEP=1 keeps every run's files (screenshots, logs) for a look afterwards.
  const char* keepAll = std::getenv("VESK_E2E_KEEP");
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  if (!keep && !(keepAll && *keepAll == '1')) fs::remove_all(path_, ec);
}

// A file that can't be opened reads as an empty string, so callers can't tell missing from empty.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// ---------------------------------------------------------------- Process

namespace {

// Turns a raw waitpid status into one number: exit code 3 stays 3, and death by SIGKILL (9)
// becomes 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Append mode matters when `out` and `err` name the same file, as in RevokeTokensOf: the two
  // descriptors have separate offsets and would otherwise overwrite each other. It also means that
  // earlier content stays in the file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which outlive the spawn call. The list must end
  // with a null pointer, and `argv` must not be empty because args[0] is the program path.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so strerror takes rc and not errno.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
}

Process::~Process() {
  if (running()) Stop(SIGKILL, 5000ms);
}

// This also reaps the child. An ended child can be waited for only once, and its pid may be reused
// afterwards, so the status is stored and later calls never touch the pid again.
bool Process::running() {
  if (status_) return false;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r == pid_) status_ = StatusOf(raw);
  return !status_;
}

// On timeout the child is left running and the result is empty; the caller decides whether to stop
// it.
std::optional<int> Process::Wait(Millis timeout) {
  Eventually([this] { return !running(); }, timeout);
  return status_;
}

// A child that has already ended gets no signal, and its stored status is returned.
int Process::Stop(int signal, Millis timeout) {
  if (running()) {
    kill(pid_, signal);
    if (!Wait(timeout)) {
      kill(pid_, SIGKILL);
      int raw = 0;
      // This wait blocks without a limit, which works because SIGKILL can't be caught or ignored.
      if (waitpid(pid_, &raw, 0) == pid_) status_ = StatusOf(raw);
    }
  }
  return status_.value_or(-1);
}

// ---------------------------------------------------------------- SyslogCollector

SyslogCollector::SyslogCollector() {
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw std::runtime_error("cannot open a UDP socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket_);
    throw std::runtime_error("cannot bind the syslog collector");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, once the socket is bound, because Receive uses the members straight
  // away.
  thread_ = std::thread([this] { Receive(); });
}

SyslogCollector::~SyslogCollector() {
  // The order counts: the flag ends the loop, join waits for the thread, and only then may the
  // socket close, since the thread still polls it until then.
  stop_ = true;
  thread_.join();
  ::close(socket_);
}

void SyslogCollector::Receive() {
  std::vector<char> buffer(65536);
  while (!stop_) {
    pollfd p{socket_, POLLIN, 0};
    // The 100 ms limit makes the loop look at stop_ regularly, so the destructor isn't stuck when
    // no datagrams arrive.
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = recv(socket_, buffer.data(), buffer.size(), 0);
    if (n <= 0) continue;
    std::string datagram(buffer.data(), static_cast<std::size_t>(n));
    // "<PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID - - LINE": the line follows the 7th blank.
    std::size_t at = 0;
    // For "<14>1 T H A 7 - - hello" the seventh blank is the one before "hello", so `at` ends on
    // the h. A datagram with fewer blanks is kept whole.
    for (int blanks = 0; blanks < 7 && at != std::string::npos; ++blanks) {
      at = datagram.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    std::string line = at == std::string::npos ? datagram : datagram.substr(at);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::lock_guard guard(lock_);
    lines_.push_back(std::move(line));
  }
}

// Returns a copy, so callers can walk it without the lock while new lines arrive.
std::vector<std::string> SyslogCollector::Lines() const {
  std::lock_guard guard(lock_);
  return lines_;
}

std::size_t SyslogCollector::Count() const {
  std::lock_guard guard(lock_);
  return lines_.size();
}

// Lines are only ever appended, so a returned index stays valid and can serve as a later `from`. A
// `from` past the end finds nothing.
std::optional<std::size_t> SyslogCollector::Find(const std::string& needle, std::size_t from) const {
  std::lock_guard guard(lock_);
  for (std::size_t i = from; i < lines_.size(); ++i)
    if (lines_[i].find(needle) != std::string::npos) return i;
  return std::nullopt;
}

std::optional<std::size_t> SyslogCollector::WaitFor(const std::string& needle, Millis timeout,
                                                    std::size_t from) const {
  std::optional<std::size_t> found;
  // Find takes the lock anew for each poll, leaving the receiver free to add lines in between.
  Eventually([&] { return (found = Find(needle, from)).has_value(); }, timeout);
  return found;
}

std::string SyslogCollector::Text() const {
  std::string text;
  for (const std::string& line : Lines()) text += line + "\n";
  return text;
}

namespace {

// The word after `prefix` at or after `at` (letters, digits and '_'), or nothing.
std::optional<std::string> WordAfter(const std::string& text, const std::string& prefix, std::size_t& at) {
  std::size_t start = text.find(prefix, at);
  if (start == std::string::npos) return std::nullopt;
  start += prefix.size();
  std::size_t end = start;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
  // `at` moves past the word so that the next search continues from there; if the prefix is
  // missing it stays unchanged.
  at = end;
  if (end == start) return std::nullopt;
  return text.substr(start, end - start);
}

}  // namespace

// A line with "Transitioning from NetworkState.A to NetworkState.B" gives "A>B". Lines lacking
// either half are skipped, and one line yields at most one pair.
std::vector<std::string> Transitions(const SyslogCollector& log, std::size_t from) {
  std::vector<std::string> out;
  std::vector<std::string> lines = log.Lines();
  for (std::size_t i = from; i < lines.size(); ++i) {
    std::size_t at = 0;
    auto src = WordAfter(lines[i], "Transitioning from NetworkState.", at);
    auto dst = src ? WordAfter(lines[i], " to NetworkState.", at) : std::nullopt;
    if (dst) out.push_back(*src + ">" + *dst);
  }
  return out;
}

// ---------------------------------------------------------------- ServerInstance

ServerInstance::ServerInstance(fs::path dir, nlohmann::json settings)
    : dir_(std::move(dir)), db_(dir_ / "server.db"), settingsFile_(dir_ / "server-settings.json") {
  WriteFile(settingsFile_, settings.dump(2));
}

ServerInstance::~ServerInstance() {
  if (process_) process_->Stop(SIGTERM);
}

void ServerInstance::Start(std::uint16_t port) {
  // process_ is cleared only by Kill, Stop or a failed start, so a server that exited by itself
  // still needs one of those calls before it can start again.
  if (process_) throw std::logic_error("the server is already running");
  // A new number gives each run fresh files. With append mode, a reused file would still hold the
  // previous run's "listening on" line and the wait below would match it.
  ++runs_;
  fs::path out = dir_ / ("server-" + std::to_string(runs_) + ".out");
  fs::path err = dir_ / ("server-" + std::to_string(runs_) + ".err");
  process_ = std::make_unique<Process>(
      std::vector<std::string>{ServerBinary().string(), "--listen", "127.0.0.1", "--port", std::to_string(port),
                               "--db", db_.string(), "--settings", settingsFile_.string()},
      out, err);
  // "listening on ADDR:PORT", the first line the server writes.
  std::optional<std::uint16_t> bound;
  Eventually(
      [&] {
        std::string text = ReadFile(out);
        std::size_t line = text.find("listening on ");
        std::size_t end = line == std::string::npos ? line : text.find('\n', line);
        if (end != std::string::npos) {
          std::size_t colon = text.rfind(':', end);
          if (colon != std::string::npos && colon > line)
            bound = static_cast<std::uint16_t>(std::atoi(text.c_str() + colon + 1));
        }
        // Polling also ends as soon as the server exits, so a failed start doesn't use up the full
        // 30 seconds.
        return bound.has_value() || !process_->running();
      },
      30s);
  if (!bound || *bound == 0) {
    std::string log = Log();
    process_->Stop(SIGKILL);
    process_.reset();
    throw std::runtime_error("vesk-server did not start:\n" + log);
  }
  // Kept after the server stops, so that Restart comes back on the port clients already know.
  port_ = *bound;
}

int ServerInstance::Kill() {
  int status = process_ ? process_->Stop(SIGKILL) : -1;
  process_.reset();
  return status;
}

int ServerInstance::Stop() {
  // If SIGTERM has no effect within 10 seconds, Process::Stop uses SIGKILL and the status becomes
  // 137.
  int status = process_ ? process_->Stop(SIGTERM, 10s) : -1;
  process_.reset();
  return status;
}

std::string ServerInstance::Log() const {
  std::string text;
  for (int run = 1; run <= runs_; ++run) {
    std::string n = std::to_string(run);
    text += "--- server run " + n + " stdout\n" + ReadFile(dir_ / ("server-" + n + ".out"));
    text += "--- server run " + n + " stderr\n" + ReadFile(dir_ / ("server-" + n + ".err"));
  }
  return text;
}

int ServerInstance::RevokeTokensOf(const std::string& username, std::string* output) const {
  fs::path out = dir_ / "admin.out";
  // The output file is opened for appending, so an earlier command's output has to go first.
  fs::remove(out);
  Process admin({ServerBinary().string(), "--revoke-tokens-of", username, "--db", db_.string()}, out, out);
  std::optional<int> status = admin.Wait(20s);
  if (output) *output = ReadFile(out);
  // A command that hasn't ended after 20 seconds gives -1, and the destructor of `admin` kills it.
  return status.value_or(-1);
}

// ---------------------------------------------------------------- ClientInstance

ClientInstance::ClientInstance(fs::path dir, const ServerInstance& server, const std::string& script,
                               fs::path dataDir, const std::vector<std::string>& extraArgs)
    : dir_(std::move(dir)), data_(dataDir.empty() ? dir_ / "data" : std::move(dataDir)), script_(dir_ / "script.txt") {
  fs::create_directories(data_);
  WriteFile(script_, script);
  std::vector<std::string> argv{ClientBinary().string(),
                                "--headless",
                                "--data-dir",
                                data_.string(),
                                "--set",
                                "api_host=" + server.hostPort(),
                                "--set",
                                "ws_host=" + server.hostPort(),
                                "--set",
                                "log_host=127.0.0.1",
                                "--set",
                                "log_port=" + std::to_string(log_.port()),
                                "--script",
                                script_.string()};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  process_ = std::make_unique<Process>(argv, dir_ / "client.out", dir_ / "client.err");
}

ClientInstance::~ClientInstance() {
  if (process_) process_->Stop(SIGTERM);
}

std::optional<int> ClientInstance::Wait(Millis timeout) {
  std::optional<int> status = process_->Wait(timeout);
  // The caller still gets an empty result here, although the forced status is now stored: a second
  // Wait would return it.
  if (!status) process_->Stop(SIGKILL);
  return status;
}

int ClientInstance::Stop() { return process_->Stop(SIGTERM); }

std::string ClientInstance::Stdout() const { return ReadFile(dir_ / "client.out"); }

std::string ClientInstance::Output() const {
  return "--- client stdout\n" + ReadFile(dir_ / "client.out") + "--- client stderr\n" + ReadFile(dir_ / "client.err");
}

std::string ClientInstance::Diagnostics() const {
  return Output() + "--- client log (" + dir_.string() + ")\n" + log_.Text();
}

std::optional<nlohmann::json> ClientInstance::Stored(const std::string& key) const {
  fs::path file = data_ / "preferences.db";
  if (!fs::exists(file)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<nlohmann::json> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The client may be writing to the database at this moment, so a locked read retries for up to
    // 2 seconds.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
      std::string full = "tolvaran:v9:" + key;
      sqlite3_bind_text(statement, 1, full.c_str(), static_cast<int>(full.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // With exceptions off, invalid JSON gives a discarded value, which is reported like a
        // missing key.
        nlohmann::json parsed = nlohmann::json::parse(text ? reinterpret_cast<const char*>(text) : "", nullptr, false);
        if (!parsed.is_discarded()) value = std::move(parsed);
      }
    }
    // The statement must be finalized before the close, since sqlite3_close refuses a connection
    // with open statements. Both calls accept null.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

// ---------------------------------------------------------------- HTTP

HttpResult Http(std::uint16_t port, const std::string& method, const std::string& path, const std::string& body,
                int timeoutS) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error("cannot open a TCP socket");
  timeval limit{timeoutS, 0};
  // The limit applies to each recv, not to the whole exchange, so a slow but steady answer may
  // take longer.
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                        "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  for (std::size_t sent = 0; sent < request.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test program. send may take only part of the data, hence the loop.
    ssize_t n = send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // Read until the peer closes or the body its length announced is complete: not every
  // peer closes after its answer.
  std::string response;
  char buffer[16384];
  std::optional<std::size_t> complete;
  for (ssize_t n; (!complete || response.size() < *complete) && (n = recv(s, buffer, sizeof buffer, 0)) > 0;) {
    response.append(buffer, static_cast<std::size_t>(n));
    std::size_t head = response.find("\r\n\r\n");
    if (!complete && head != std::string::npos) {
      std::string headers = response.substr(0, head);
      for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // 17 is the length of the searched text, so parsing starts right after the colon. With the
      // blank line at offset 80 and a length of 25, the response is complete at 80 + 4 + 25 = 109
      // bytes.
      if (std::size_t at = headers.find("\r\ncontent-length:"); at != std::string::npos)
        complete = head + 4 + std::strtoull(headers.c_str() + at + 17, nullptr, 10);
    }
  }
  ::close(s);
  HttpResult result;
  // The status code starts at offset 9, after "HTTP/1.1 ". An empty or different answer, such as
  // after a read timeout, leaves the status at 0.
  if (response.rfind("HTTP/1.1 ", 0) == 0) result.status = std::atoi(response.c_str() + 9);
  std::size_t head = response.find("\r\n\r\n");
  if (head != std::string::npos) result.body = response.substr(head + 4);
  return result;
}

HttpResult PostJson(std::uint16_t port, const std::string& path, const std::string& body) {
  return Http(port, "POST", path, body);
}

}  // namespace e2e
