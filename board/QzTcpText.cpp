// Command text: name, key=value parameters, number forms and log forms.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "QzTcpMessage.h"

namespace Qz {

namespace {
// Accepts space, \t, \n, \v, \f and \r, the C locale's whitespace, without calling the locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

// Empty pieces are kept: "a;;b;" splits into "a", "", "b" and "".
std::vector<std::string> SplitString(const std::string& s, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == sep) {
      pieces.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece is always pushed, so even empty text gives one piece and ProcText's pieces[0]
  // exists.
  pieces.push_back(s.substr(start));
  return pieces;
}

std::string TrimString(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Two's complement, lowercase and without a prefix: -1 gives "ffffffff" and 0 gives "0".
std::string int_to_hex(int32_t v) {
  static const char digits[] = "0123456789abcdef";
  uint32_t u = static_cast<uint32_t>(v);
  std::string out;
  do {
    out.insert(out.begin(), digits[u & 0xF]);
    u >>= 4;
  } while (u);
  return out;
}

std::string QzTcpMessage::ReplaceChar(std::string s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
  return s;
}

void QzTcpMessage::ProcText() {
  std::vector<std::string> pieces = SplitString(Text, ';');
  CmdType = TrimString(pieces[0]);
  for (size_t i = 1; i < pieces.size(); ++i) {
    std::vector<std::string> kv = SplitString(pieces[i], '=');
    // Pieces without exactly one '=' (such as "a=b=c" or "flag") are ignored, and a repeated key
    // keeps its last value.
    if (kv.size() == 2) Params[TrimString(kv[0])] = TrimString(kv[1]);
  }
}

bool QzTcpMessage::HasParam(const std::string& key) const { return Params.count(key) != 0; }

bool QzTcpMessage::GetStringParam(const std::string& key, std::string* out) const {
  auto it = Params.find(key);
  if (it == Params.end()) return false;
  *out = it->second;
  return true;
}

bool QzTcpMessage::GetIntParam(const std::string& key, int32_t* out) const {
  std::string v;
  if (!GetStringParam(key, &v)) return false;
  // Only a lowercase "0x" selects base 16, and strtoll itself skips the prefix. Text that is not a
  // number yields 0 and still returns true.
  int base = (v.size() >= 2 && v[0] == '0' && v[1] == 'x') ? 16 : 10;
  long long n = std::strtoll(v.c_str(), nullptr, base);  // clamps at the 64-bit limits
  // Example: "0x1ffffffff" parses to 8589934591 and is clamped to INT32_MAX.
  if (n > INT32_MAX) n = INT32_MAX;
  if (n < INT32_MIN) n = INT32_MIN;
  *out = static_cast<int32_t>(n);
  return true;
}

bool QzTcpMessage::GetDoubleParam(const std::string& key, double* out) const {
  std::string v;
  if (!GetStringParam(key, &v)) return false;
  // A decimal comma is accepted: "3,5" reads as 3.5.
  v = ReplaceChar(v, ',', '.');
  const char* begin = v.c_str();
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(begin, &end);
  // Text that is not a number throws instead of returning false; anything after a leading number
  // is ignored.
  if (end == begin) throw std::invalid_argument("stod");
  if (errno == ERANGE) throw std::out_of_range("stod");
  *out = d;
  return true;
}

std::string QzTcpMessage::ToString() const {
  std::string s = "CmdType: " + CmdType + "; ";
  if (!Params.empty()) {
    s += "Params: ";
    for (const auto& [k, v] : Params) s += k + " = " + v + "; ";
  }
  if (!Data.empty()) s += "[DataSize: " + std::to_string(Data.size()) + " words]";
  if (!ByteData.empty()) s += "[ByteDataSize: " + std::to_string(ByteData.size()) + " bytes]";
  return s;
}

std::string QzTcpMessage::DataToString(size_t n) const {
  std::string s = "Data: ";
  for (size_t i = 0; i < Data.size() && i < n; ++i) s += std::to_string(Data[i]) + "; ";
  // The ellipsis appears only when words were left out.
  if (Data.size() > n) s += "...";
  return s;
}

}  // namespace Qz
