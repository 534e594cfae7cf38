#include "console.h"

#include <limits>

namespace tessor {

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One word taken as an integer as its characters come, so that a word of
// any length is read without being kept: any number of leading zeros is
// fine, a value beyond the integer's range is no number.
class IntegerWord {
 public:
  void Add(int c) {
    if (first_ && (c == '+' || c == '-')) {
      negative_ = c == '-';
    } else if (c >= '0' && c <= '9') {
      constexpr long long kMax = std::numeric_limits<long long>::max();
      const int digit = c - '0';
      if (value_ > (kMax - digit) / 10) valid_ = false;
      else value_ = value_ * 10 + digit;
      digits_ = true;
    } else {
      valid_ = false;
    }
    first_ = false;
  }
  std::optional<long long> Value() const {
    if (!valid_ || !digits_) return std::nullopt;
    return negative_ ? -value_ : value_;
  }

 private:
  long long value_ = 0;
  bool negative_ = false;
  bool first_ = true;
  bool digits_ = false;
  bool valid_ = true;
};

}  // namespace

void Pause(std::FILE* in, std::FILE* out) {
  std::fputs("Press enter key to continue...", out);
  std::fflush(out);
  int c;
  do c = std::fgetc(in);
  while (c != EOF && c != '\n');
  std::fputs("\n", out);
}

std::optional<long long> ReadAnswer(std::FILE* in) {
  int c;
  do c = std::fgetc(in);
  while (IsBlank(c) || c == '\n');
  IntegerWord word;
  for (; c != EOF && !IsBlank(c) && c != '\n'; c = std::fgetc(in)) word.Add(c);
  while (c != EOF && c != '\n') c = std::fgetc(in);
  return word.Value();
}

}  // namespace tessor
