/*
 * Runs a program under test as a POSIX child process with a given input and captures what it
 * prints. RunProgram writes the input to stdin.txt in the folder, has posix_spawn open that file
 * as the child's standard input and truncate stdout.txt and stderr.txt for its output, then waits
 * and reads both files back into an Outcome. The other helpers cover path text and point the
 * registry store at a file through an environment variable.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

extern char** environ;

namespace test {

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

const char kSeparator = '/';

Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& folder) {
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the child opens it.
  std::ofstream(folder / "stdin.txt", std::ios::binary) << input;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string in = (folder / "stdin.txt").string();
  const std::string out = (folder / "stdout.txt").string();
  const std::string err = (folder / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::string path = program.string();
  // argv[0] is the program path itself, followed by the caller's arguments, and the vector ends
  // with the null pointer that posix_spawn requires.
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  Outcome run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(rc, 0) << std::strerror(rc);
  if (rc != 0) return run;
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  // A child ended by a signal reports -1 rather than an exit status.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(out);
  run.err = Slurp(err);
  return run;
}

std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) { return std::filesystem::canonical(folder); }

std::string Utf8Of(const std::filesystem::path& p) { return p.string(); }

void UseRegistryStore(const std::filesystem::path& file) { ::setenv("QZ_REGISTRY_FILE", file.c_str(), 1); }

bool CanSpoilRegistry() { return true; }

}  // namespace test
