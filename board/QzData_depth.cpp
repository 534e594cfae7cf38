// Depth operations of the board: the counter read that drives the mark
// correction, the depth settings, a new depth, the depth simulation and the
// depth file. Each runs whole under ptr_depth.lock, which guards the depth
// block, the live depth record and its statics, so that nothing of the other
// thread (a save, a new depth, the data-A read) comes in between.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "QzData.h"
#include "depth.h"

namespace Qz {

std::string depth_file_path = "/home/depth";
_depth_struct my_depth{};

namespace {

// Counter read: select the counter, read twice, the second value counts.
// Caller holds ptr_depth.lock and has checked the mapping.
int32_t read_counter(RegisterBlock& r) {
  r.store(reg::select_depth, 0);
  (void)r.load(reg::read_depth);
  return static_cast<int32_t>(r.load(reg::read_depth));
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Replaces path with text so that a crash or power loss leaves either the
// old file or the new one, never a half-written one: a temporary file in the
// same folder, flushed to disk, renamed over the old one.
bool write_file_atomically(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  // Make the rename itself durable.
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Reads what "%d %d" would: each number after optional blanks, with an
// optional sign. A number that is missing, garbled or outside int32 is not
// read, and neither is anything after it.
int parse_two_ints(const char* s, int32_t* first, int32_t* second) {
  int32_t* out[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    if (!(*s == '+' || *s == '-' || (*s >= '0' && *s <= '9'))) return k;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return k;
    *out[k] = static_cast<int32_t>(v);
    s = end;
  }
  return 2;
}

}  // namespace

int GetDepth(int32_t& depth_out, bool& mm, int32_t& nabeg, bool& win, bool& win_err) {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  if (!ptr_depth.mapped()) return 2;
  RegisterBlock& r = *ptr_depth.regs;
  int32_t counter = read_counter(r);
  const uint16_t status = static_cast<uint16_t>(r.load(reg::status_depth));
  if (status != 0) counter = static_cast<int32_t>(r.load(reg::latch_depth));
  process_depth(counter, status);
  get_depth_struct(&my_depth);
  depth_out = my_depth.cur_depth;
  nabeg = my_depth.correction;
  mm = (my_depth.flags & 0x0001u) != 0;
  win = (my_depth.flags & 0x8000u) != 0;
  win_err = (my_depth.flags & 0x4000u) != 0;
  return 0;
}

int SetDepthParams(double cm_in_sk, int32_t mm_win, int32_t cm_between_mm, bool reverse,
                   int32_t mode) {
  // Touches no register: the settings are kept even while the block is not
  // mapped. The mark correction divides by the period: refuse the whole setting.
  if (cm_between_mm == 0) return 3;
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  my_depth.cm_per_count = static_cast<float>(cm_in_sk);
  my_depth.mark_window = mm_win;
  my_depth.mark_period = cm_between_mm;
  my_depth.reverse = reverse ? 1 : 0;
  my_depth.mode = mode;
  set_depth_struct(my_depth);
  return 0;
}

int SetDepthImm(bool on, double speed) {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  if (!ptr_depth.mapped()) return 2;
  RegisterBlock& r = *ptr_depth.regs;
  if (!on) {
    r.store(reg::sim_depth, 0);
  } else if (speed > 0) {
    r.store(reg::sim_depth, 0x40000000u);
  } else if (speed < 0) {
    r.store(reg::sim_depth, 0x60000000u);
  }
  return 0;
}

// Caller holds ptr_depth.lock.
void set_depth_counter(int32_t value, bool now) {
  if (!ptr_depth.mapped()) return;
  RegisterBlock& r = *ptr_depth.regs;
  r.store(reg::preset_depth, static_cast<uint32_t>(value));
  if (now) r.store(reg::load_depth, 0);
}

int SetDepth(int32_t new_depth, bool now) {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  if (!ptr_depth.mapped()) return 2;
  return set_new_depth(new_depth, now);
}

void save_depth() {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  if (!ptr_depth.mapped()) return;
  const int32_t counter = read_counter(*ptr_depth.regs);
  char text[32];
  std::snprintf(text, sizeof text, "%d %d", counter, depth.correction);
  if (!write_file_atomically(depth_file_path, text)) {
    std::fprintf(stderr, "save_depth: %s: %s\n", depth_file_path.c_str(), std::strerror(errno));
  }
}

void restore_depth() {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  if (!ptr_depth.mapped()) return;
  int fd = ::open(depth_file_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[256];
  size_t n = 0;
  while (n < sizeof buf - 1) {
    ssize_t k = ::read(fd, buf + n, sizeof buf - 1 - n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    n += static_cast<size_t>(k);
  }
  ::close(fd);
  buf[n] = '\0';
  int32_t counter = 0, correction = 0;
  const int got = parse_two_ints(buf, &counter, &correction);
  if (got >= 1) set_depth_counter(counter, true);
  if (got >= 2) depth.correction = correction;
}

}  // namespace Qz
