// Runs the real qzserver (--sim) on a free port with its own depth file.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qztest {

// A temporary folder, removed with its content at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

int free_port();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// Replaces this (forked) process with qzserver args; exit code 127 when it
// cannot be run. Cross builds run it through the same emulator as the tests.
[[noreturn]] void exec_server(const std::vector<std::string>& args);

class ServerProcess {
 public:
  // Starts qzserver --sim --port <free> --depth-file <dir>/depth plus extra
  // arguments, and waits until it accepts connections.
  explicit ServerProcess(std::vector<std::string> extra = {}, const std::string& dir = "");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Peak resident memory of the server in KiB (VmHWM).
  long peak_rss_kib() const;
  // Resident memory of the server now in KiB (VmRSS).
  long rss_kib() const;
  const std::string& depth_file() const { return depth_file_; }
  const std::string& log_file() const { return log_file_; }
  std::string log() const { return read_file(log_file_); }
  // Waits until the log holds needle at least count times.
  bool wait_log(const std::string& needle, int count = 1, int timeout_ms = 5000) const;
  // Sends sig and returns the exit code (-1 when it did not end in time or
  // ended by a signal).
  int signal_and_wait(int sig, int timeout_ms = 5000);
  int wait_exit(int timeout_ms = 5000);

 private:
  TempDir own_dir_;
  int port_ = 0;
  std::string depth_file_, log_file_;
  pid_t pid_ = -1;
};

size_t count_of(const std::string& haystack, const std::string& needle);

}  // namespace qztest
