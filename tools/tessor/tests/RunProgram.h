#pragma once
// What the tests need of the system: running the program with scripted
// input and captured output, its folder as the program names it, and where
// the registry lives.
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct Outcome {
  int exitCode = -1;
  std::string out;  // UTF-8, "\n" line ends
  std::string err;
};

// Runs `program` with `args`, `input` as standard input, in `folder`.
Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& folder);

// The folder's path as the program finds its own (links resolved).
std::filesystem::path CanonicalFolder(const std::filesystem::path& folder);
std::string Utf8Of(const std::filesystem::path& p);
extern const char kSeparator;

// Points the registry at a store of this test's own, where it is a file.
void UseRegistryStore(const std::filesystem::path& file);
// Whether a test can make the registry unusable (only the file store).
bool CanSpoilRegistry();

}  // namespace test
