/*
 * Runs a program under test as a Windows child process with its standard streams redirected to
 * files in the given folder. RunProgram writes the input to stdin.txt, opens inheritable handles
 * on it and on stdout.txt and stderr.txt, builds one quoted command line and starts the child in
 * the folder. After the child exits, each output file is decoded from the console code page into
 * UTF-8 and its CR LF line ends are checked and turned into LF.
 */
#include "RunProgram.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "text/utf16.h"

namespace test {

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

HANDLE Open(const std::filesystem::path& path, bool write) {
  // The handle is made inheritable so that CreateProcessW, called with inheritance on, can pass it
  // to the child as a standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Console output comes in the console's code page with CR LF line ends;
// every line must end so.
std::string FromConsole(const std::string& bytes) {
  UINT codePage = GetConsoleOutputCP();
  // GetConsoleOutputCP returns 0 when it fails, for example with no console attached, and the OEM
  // code page is used instead, as WriteLine does.
  if (codePage == 0) codePage = GetOEMCP();
  std::wstring wide(bytes.size(), L'\0');
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  // A failed conversion returns 0, which leaves the text empty.
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  std::string text = plat::WideToUtf8(wide);
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ADD_FAILURE() << "a line ends in LF alone: " << text;
    // A CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb"; a lone CR is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

}  // namespace

const char kSeparator = '\\';

Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& folder) {
  std::ofstream(folder / "stdin.txt", std::ios::binary) << input;
  HANDLE in = Open(folder / "stdin.txt", false);
  HANDLE out = Open(folder / "stdout.txt", true);
  HANDLE err = Open(folder / "stderr.txt", true);
  // The program and each argument are wrapped in double quotes so that parts with spaces stay
  // whole, e.g. "C:\t\p.exe" "a b".
  std::wstring commandLine = L"\"" + program.native() + L"\"";
  for (const std::string& a : args) commandLine += L" \"" + plat::Utf8ToWide(a) + L"\"";

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  Outcome run;
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     folder.c_str(), &si, &pi);
  // The parent's copies are closed right away because the child already holds inherited ones,
  // which leaves the output files open only in the child.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  EXPECT_TRUE(started) << "CreateProcessW error " << GetLastError();
  if (!started) return run;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  run.exitCode = static_cast<int>(code);
  run.out = FromConsole(Slurp(folder / "stdout.txt"));
  run.err = FromConsole(Slurp(folder / "stderr.txt"));
  return run;
}

std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) { return folder; }

std::string Utf8Of(const std::filesystem::path& p) { return plat::WideToUtf8(p.native()); }

// The real registry: nothing to point anywhere.
void UseRegistryStore(const std::filesystem::path&) {}

bool CanSpoilRegistry() { return false; }

}  // namespace test
