/*
 * Starts the qzserver under test as a child process and follows it through its log file. The
 * constructor picks a loopback port, empties the log, forks, points the child's stdout and stderr
 * at the log and execs the server, then polls the log for either the ready line or a bind failure.
 * wait_exit reaps the child without blocking and sets pid_ to -1, so later signals, memory queries
 * and the destructor leave it alone. The destructor kills and reaps a child that is still running.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qztest {

TempDir::TempDir() {
  // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather than a
  // pointer to a literal.
  char tmpl[] = "/tmp/qztest.XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
  // stays behind.
  std::filesystem::remove_all(path_, ec);
}

// Binding to port 0 lets the kernel choose an unused port, getsockname reads it back, and the
// socket is closed so the server can bind the same number.
int free_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  // sin_port is in network byte order; ntohs turns it into the plain port number.
  return ntohs(a.sin_port);
}

// A file that cannot be opened gives an empty string, as an empty file does.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
}

// Counts matches that do not overlap: the search resumes after each match, so "aa" occurs once in
// "aaa".
size_t count_of(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

void exec_server(const std::vector<std::string>& args) {
  std::vector<std::string> all;
#ifdef QZ_EMULATOR
  // Cross builds: qzserver is a target program; only the emulator runs it.
  std::istringstream words(QZ_EMULATOR);
  // The emulator text is split on whitespace, so an emulator given with its own options becomes
  // several argv entries ahead of the server path.
  for (std::string w; words >> w;) all.push_back(w);
#endif
  all.push_back(QZSERVER_PATH);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  // execv needs a null-terminated argv and does not search PATH, so argv[0] must be a path; if
  // execv returns, _exit ends the child without the parent's atexit handlers.
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

ServerProcess::ServerProcess(std::vector<std::string> extra, const std::string& dir) {
  // A caller's dir lets several servers share one depth file; the log always goes to this object's
  // own folder.
  std::string base = dir.empty() ? own_dir_.path() : dir;
  depth_file_ = base + "/depth";
  log_file_ = own_dir_.file("server.log");
  // A port found free may be taken before the server binds it (another
  // test's connection gets it as its own port): then the server ends at
  // once, and another port is tried.
  for (int attempt = 1;; ++attempt) {
    port_ = free_port();
    std::vector<std::string> args = {"--sim", "--port", std::to_string(port_), "--depth-file", depth_file_};
    args.insert(args.end(), extra.begin(), extra.end());
    // Emptying the log before fork keeps a "Failed to bind" from the previous attempt from ending
    // this attempt's polling at once.
    write_file(log_file_, "");  // not the last attempt's
    pid_ = ::fork();
    if (pid_ == 0) {
      // Both output streams go to the one log, so the ready line and bind errors are found in the
      // same file.
      int out = ::open(log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      exec_server(args);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool portTaken = false;
    while (!portTaken && std::chrono::steady_clock::now() < until) {
      const std::string text = log();
      // Success leaves the server running with pid_ set to the child.
      if (count_of(text, "Waiting for connection...") > 0) return;
      portTaken = count_of(text, "Failed to bind") > 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Another port is tried only when the log showed a bind failure and the child then exited with
    // code 2; a timeout, any other exit, or a fifth attempt throws with the log text.
    if (!portTaken || wait_exit() != 2 || attempt == 5) throw std::runtime_error("qzserver did not start:\n" + log());
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// The whole log is reread each time, so count is the total since start: count 2 waits for the
// second occurrence.
bool ServerProcess::wait_log(const std::string& needle, int count, int timeout_ms) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < until) {
    if (count_of(log(), needle) >= size_t(count)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

namespace {

// A "Vm...:" line of /proc/<pid>/status in KiB, -1 when there is none.
long status_kib(pid_t pid, const std::string& field) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  // A missing status file, as for a reaped child or pid -1, also gives -1.
  return -1;
}

}  // namespace

long ServerProcess::peak_rss_kib() const { return status_kib(pid_, "VmHWM:"); }

long ServerProcess::rss_kib() const { return status_kib(pid_, "VmRSS:"); }

int ServerProcess::signal_and_wait(int sig, int timeout_ms) {
  // Once the child has been reaped, no signal is sent and wait_exit returns -1 at once.
  if (pid_ > 0) ::kill(pid_, sig);
  return wait_exit(timeout_ms);
}

// Polls every 5 ms; a timeout keeps pid_, so a later call can still collect the same child.
int ServerProcess::wait_exit(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // An end by a signal is reported as -1, like a timeout.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

}  // namespace qztest
