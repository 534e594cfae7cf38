#include "console.h"

#include <string>

namespace tessor {

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Longer words are no number we could accept; reading goes on to the end
// of the word without keeping it.
constexpr std::size_t kMaxWord = 32;

std::optional<long long> ParseInteger(const std::string& word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  // Eighteen digits cannot overflow, and no menu is that long.
  if (i == word.size() || word.size() - i > 18) return std::nullopt;
  long long n = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    n = n * 10 + (word[i] - '0');
  }
  return negative ? -n : n;
}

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
  std::string word;
  bool tooLong = false;
  for (; c != EOF && !IsBlank(c) && c != '\n'; c = std::fgetc(in)) {
    if (word.size() < kMaxWord) {
      word += static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  while (c != EOF && c != '\n') c = std::fgetc(in);
  if (tooLong) return std::nullopt;
  return ParseInteger(word);
}

}  // namespace tessor
