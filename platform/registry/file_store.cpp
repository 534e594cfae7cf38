/*
 * Keeps per-user registry values in a text file of "[path]" key lines, each followed by value
 * lines of the form "name"="data", with ';' lines and blank lines ignored. ParseStore and
 * FormatStore convert between that text and a Store, with AppendQuoted and ReadQuoted escaping
 * quotes, backslashes and control bytes. LoadStore checks the file's type and size before parsing
 * and leaves the Store unchanged on any failure. SaveStore writes a temporary file beside the
 * target and renames it over. Keys and values are looked up with SameText.
 */
#include "file_store.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "text/case_fold.h"

namespace plat::regstore {

namespace {

namespace fs = std::filesystem;

// Written at the top of every saved file; it starts with ';', so parsing skips it.
constexpr char kHeader[] = "; Per-user registry values (stand-in for the Windows registry)\n";

// The store is small; a file beyond this size is not taken for one.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// Bytes 0x80 and above are left as they are, so multibyte text is written unchanged.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }

// For example, the text a"b followed by a newline is written as "a\"b\x0A".
void AppendQuoted(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (!NeedsEscape(c)) {
      out += ch;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else {
      out += "\\x";
      // High nibble first, in uppercase, so byte 0x1F becomes \x1F.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out += '"';
}

// Lowercase is accepted on reading even though writing uses uppercase.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one quoted text at `pos` and moves `pos` past its closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    const char e = line[pos];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' && pos + 2 < line.size() && HexDigit(line[pos + 1]) >= 0 &&
               HexDigit(line[pos + 2]) >= 0) {
      out += static_cast<char>(HexDigit(line[pos + 1]) * 16 + HexDigit(line[pos + 2]));
      pos += 2;
    } else {
      return false;
    }
  }
  return false;
}

// True when `prefix` is `path` itself or one of its parent keys.
bool IsKeyOrParent(std::string_view prefix, std::string_view path) {
  if (prefix.size() > path.size()) return false;
  if (!SameText(prefix, path.substr(0, prefix.size()))) return false;
  // The boundary check keeps "A\B" a parent of "A\B\C" but not of "A\BC".
  return prefix.size() == path.size() || path[prefix.size()] == '\\';
}

}  // namespace

fs::path StorePath() {
  // Order: the file named by kPathVariable, then under XDG_CONFIG_HOME, then under HOME/.config;
  // unset or empty variables are skipped, and with none an empty path is returned.
  if (const char* file = std::getenv(kPathVariable); file && *file) return file;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return fs::path(config) / "borehole-station" / "registry.txt";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".config" / "borehole-station" / "registry.txt";
  }
  return {};
}

std::optional<Store> ParseStore(std::string_view text, std::string* error) {
  Store store;
  // Line numbers start at 1 and count comment and blank lines too, so an error points at the
  // file's real line.
  std::size_t lineNo = 0;
  auto fail = [&](const char* what) -> std::optional<Store> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNo;
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline is still handled, and the loop ends once text is empty.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    // A CR before the newline is dropped, so CRLF files parse too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The path between the brackets is taken as it stands, with no escapes; "[]" is rejected,
      // and a repeated path becomes a second key.
      if (line.size() < 3 || line.back() != ']') return fail("malformed key line");
      store.keys.push_back(Key{std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    // A value line before any key line makes the whole parse fail.
    if (store.keys.empty()) return fail("value outside a key");
    Value value;
    std::size_t pos = 0;
    // The line must be exactly a quoted name, '=', a quoted data text and nothing more, so spaces
    // around '=' fail.
    if (!ReadQuoted(line, pos, value.name) || pos >= line.size() || line[pos] != '=' ||
        !ReadQuoted(line, ++pos, value.data) || pos != line.size()) {
      return fail("malformed value line");
    }
    // Values are appended to the most recent key; a repeated name is kept as another entry.
    store.keys.back().values.push_back(std::move(value));
  }
  return store;
}

std::string FormatStore(const Store& store) {
  std::string out = kHeader;
  for (const Key& key : store.keys) {
    // A blank line goes before each key; key paths are written without quoting.
    out += "\n[" + key.path + "]\n";
    for (const Value& value : key.values) {
      AppendQuoted(out, value.name);
      out += '=';
      AppendQuoted(out, value.data);
      out += '\n';
    }
  }
  return out;
}

Load LoadStore(const fs::path& path, Store& store) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // Only a file that does not exist gives Missing; a folder or other non-regular entry, or any
  // status error, gives Failed.
  if (status.type() == fs::file_type::not_found) return Load::Missing;
  if (ec || !fs::is_regular_file(status)) return Load::Failed;
  const auto size = fs::file_size(path, ec);
  // Files over 16 MiB are refused before any reading.
  if (ec || size > kMaxFileSize) return Load::Failed;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Load::Failed;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return Load::Failed;
  auto parsed = ParseStore(text);
  // A store that does not parse is left alone rather than overwritten.
  if (!parsed) return Load::Failed;
  // store is replaced only after a full successful parse.
  store = std::move(*parsed);
  return Load::Ok;
}

bool SaveStore(const fs::path& path, const Store& store) {
  std::error_code ec;
  // Parent folders are created first; existing ones are not an error.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return false;
  fs::path temp = path;
  // The process id suffix gives separate processes separate temp files in the target's own folder.
  temp += ".tmp" + std::to_string(::getpid());
  const std::string text = FormatStore(store);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // A failed write or flush removes the partial temp file and leaves the target as it was.
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  // rename replaces the target in one step, so the file is either the old one or the new complete
  // one; on failure the temp file is removed.
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

// Returns the first matching key; the pointer stays valid only while store.keys is not resized.
Key* FindKey(Store& store, std::string_view path) {
  for (Key& key : store.keys) {
    if (SameText(key.path, path)) return &key;
  }
  return nullptr;
}

// Returns the first value with a matching name, or nullptr.
Value* FindValue(Key& key, std::string_view name) {
  for (Value& value : key.values) {
    if (SameText(value.name, name)) return &value;
  }
  return nullptr;
}

bool KeyExists(const Store& store, std::string_view path) {
  for (const Key& key : store.keys) {
    // path counts as existing when it names a stored key or any parent of one, so "A" exists when
    // only "A\B" is stored.
    if (IsKeyOrParent(path, key.path)) return true;
  }
  return false;
}

}  // namespace plat::regstore
