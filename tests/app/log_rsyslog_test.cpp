// The remote appender against a real syslog daemon: rsyslogd started unprivileged on a
// free loopback port, writing what it receives to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/log/Logger.h"
#include "log_support.h"

// POSIX leaves this declaration to the program; the daemon is spawned with this environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Looks in the system directories first, since an ordinary user's PATH often leaves them out, then
// in the PATH entries in order. The first executable match wins; an empty result makes the test
// skip.
std::string FindRsyslogd() {
  std::vector<std::string> dirs = {"/usr/sbin", "/sbin"};
  // PATH may be unset, and a stream cannot be built from a null pointer.
  if (const char* path = std::getenv("PATH")) {
    std::stringstream parts(path);
    for (std::string dir; std::getline(parts, dir, ':');) dirs.push_back(dir);
  }
  for (const std::string& dir : dirs) {
    const fs::path candidate = fs::path(dir) / "rsyslogd";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A file that does not exist yet reads as empty text, which lets the test poll the daemon's output
// before its first line is written.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The newline ending the text adds no empty element: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One rsyslogd in the foreground with its own configuration, work directory and pid file.
class Rsyslogd {
 public:
  // Does not throw when the directory or the process cannot be created: pid stays or becomes -1
  // and Started() answers false.
  Rsyslogd(const std::string& program, int port) {
    char pattern[] = "/tmp/vesk-rsyslog-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir = pattern;
    output = dir / "received.log";
    const fs::path config = dir / "rsyslog.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon is spawned to read it. The template puts a bar between the fields so that
    // the test can compare whole lines.
    std::ofstream(config) << "global(workDirectory=\"" << dir.string() << "\")\n"
                          << "module(load=\"imudp\")\n"
                          << "template(name=\"fields\" type=\"string\" "
                             "string=\"%pri%|%app-name%|%procid%|%msgid%|%structured-data%|%msg%\\n\")\n"
                          << "input(type=\"imudp\" address=\"127.0.0.1\" port=\"" << port << "\")\n"
                          << "*.* action(type=\"omfile\" file=\"" << output.string() << "\" template=\"fields\")\n";
    const std::string configArg = config.string();
    const std::string pidArg = (dir / "rsyslogd.pid").string();
    const std::string logArg = (dir / "rsyslogd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order counts: stdout is opened on the file first, then stderr is made a duplicate of it,
    // so both end up in the text that Diagnostics() returns.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logArg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // With -n the daemon stays in the foreground, so the spawned pid is the daemon itself and can
    // be signalled and waited for.
    std::vector<std::string> args = {program, "-n", "-f", configArg, "-i", pidArg};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn, and it has
    // to end with a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Failure is reported by the return value and leaves pid unspecified, hence the reset that the
    // other methods rely on.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits for the process to end before deleting its directory, so that nothing is still writing
  // there. The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Rsyslogd() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }

  bool Started() const { return pid > 0; }
  // Polls without blocking: waitpid gives 0 while the daemon runs. Once it has been reaped, pid is
  // cleared so that the destructor cannot signal a number the system may have reused. A daemon
  // that was never spawned also counts as exited.
  bool Exited() {
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return true;
    }
    return pid <= 0;
  }
  std::string Received() const { return ReadAll(output); }
  std::string Diagnostics() const { return ReadAll(dir / "rsyslogd.out"); }

 private:
  fs::path dir;
  fs::path output;
  pid_t pid = -1;
};

TEST(RsyslogTest, LinesArriveThroughARealSyslogDaemon) {
  const std::string program = FindRsyslogd();
  if (program.empty()) GTEST_SKIP() << "rsyslogd is not installed";

  int port = 0;
  {
    logtest::UdpCollector probe;  // a free port, given back for the daemon
    port = probe.Port();
  }
  Rsyslogd daemon(program, port);
  ASSERT_TRUE(daemon.Started());

  Logger logger(logtest::TestOptions(true, port));
  // UDP needs no listener for the set-up to succeed, so a true answer says nothing about the
  // daemon being up.
  ASSERT_TRUE(logger.RemoteReady().get());

  // The daemon opens its port a little after it starts: repeat a probe until one lands.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool listening = false;
  while (!listening && std::chrono::steady_clock::now() < deadline) {
    // Ends the test at once with the daemon's own output if it died, for example over its
    // configuration, instead of waiting out the deadline.
    ASSERT_FALSE(daemon.Exited()) << daemon.Diagnostics();
    logger.Warn("probe");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    listening = daemon.Received().find("probe") != std::string::npos;
  }
  ASSERT_TRUE(listening) << daemon.Diagnostics();

  logger.Debug("first line");
  logger.Info("second line");
  logger.Warn("third line");
  logger.Error("fourth line");
  std::vector<std::string> lines;
  // Shares the deadline with the probing above. The whole file is read again each round and the
  // probes are filtered out by their text, because several may have been sent before one was seen.
  // On a timeout the comparison below shows whatever did arrive.
  while (std::chrono::steady_clock::now() < deadline) {
    lines.clear();
    for (const std::string& line : Lines(daemon.Received()))
      if (line.find("probe") == std::string::npos) lines.push_back(line);
    if (lines.size() >= 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string tail = "|VeskClient|" + std::to_string(getpid()) + "|-|-|[1.4.2][Test Rig 7][TestOS 3.1]";
  // Facility 22 gives 176, to which the severity is added: debug 7, info 6, warning 4 and error 3.
  // The two dashes in the tail are the empty message id and structured data.
  const std::vector<std::string> expected = {
      "183" + tail + "[DEBUG]: first line",
      "182" + tail + "[INFO]: second line",
      "180" + tail + "[WARN]: third line",
      "179" + tail + "[ERROR]: fourth line",
  };
  EXPECT_EQ(lines, expected) << daemon.Diagnostics();
}

}  // namespace
