/*
 * Print writes straight to the chosen stream unless the calling thread has asked to hold its
 * output. In that case the formatted text is appended to that thread's own buffer, which
 * TakeHeldOutput empties and returns.
 */
#include "Output.h"

#include <cstdarg>
#include <utility>

namespace plughost {

namespace {

std::FILE* g_out = stdout;
thread_local bool t_holds = false;
thread_local std::string t_held;

}  // namespace

void SetOutput(std::FILE* out) { g_out = out; }

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!t_holds) {
    std::vfprintf(g_out, format, args);
    va_end(args);
    return;
  }
  va_list again;
  va_copy(again, args);
  // Measuring with a null buffer uses up args, so the held copy is then formatted from the
  // va_copy.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const size_t at = t_held.size();
    t_held.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(t_held.data() + at, static_cast<size_t>(n) + 1, format, again);
    t_held.pop_back();
  }
  va_end(again);
}

void HoldOutputOfThisThread() { t_holds = true; }

std::string TakeHeldOutput() { return std::exchange(t_held, {}); }

}  // namespace plughost
