/*
 * Loads a plug-in with dlopen and calls its SHOWPARAM entry. Also gives tests a temporary folder
 * that is removed at the end, an environment override for the host folder, and helpers that run
 * programs and collect their output.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here. RTLD_LOCAL keeps the
  // plug-in's symbols out of the global namespace.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  fn_ = reinterpret_cast<decltype(&SHOWPARAM)>(dlsym(handle_, "SHOWPARAM"));
  if (fn_ == nullptr) throw std::runtime_error("no SHOWPARAM in " + path);
}

PluginLibrary::~PluginLibrary() { Unload(); }

int32_t PluginLibrary::Call(int32_t action, int32_t param, void* HostState, void* DataBlock) {
  // Value-initialised, so every field but Action and Param is zero.
  TShowParamRecord rec{};
  rec.Action = action;
  rec.Param = param;
  return ShowParam(HostState, DataBlock, 0, 0, &rec);
}

// After dlclose, a library that something else still references stays mapped; the RTLD_NOLOAD
// probe reports that as false.
bool PluginLibrary::Unload() {
  if (handle_ == nullptr) return true;
  dlclose(handle_);
  handle_ = nullptr;
  fn_ = nullptr;
  return !IsLoaded(path_);
}

// The handle is dropped without dlclose, so the destructor's Unload returns early and the library
// stays mapped.
void PluginLibrary::KeepLoaded() {
  handle_ = nullptr;
  fn_ = nullptr;
}

bool PluginLibrary::IsLoaded(const std::string& path) {
  // RTLD_NOLOAD returns a handle only for a library already mapped. It adds a reference, which the
  // dlclose below drops again.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the XXXXXX in place, so the
  // string then holds the real path.
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/plugtest.XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

HostFolderOverride::HostFolderOverride(const std::string& dir) {
  // Records whether the variable existed, so the destructor can unset it rather than set it to an
  // old value that was never there.
  if (const char* old = std::getenv("PLUGIN_HOST_DIR")) {
    had_ = true;
    old_ = old;
  }
  setenv("PLUGIN_HOST_DIR", dir.c_str(), 1);
}

HostFolderOverride::~HostFolderOverride() {
  if (had_)
    setenv("PLUGIN_HOST_DIR", old_.c_str(), 1);
  else
    unsetenv("PLUGIN_HOST_DIR");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RunPlughost(const std::string& plughost, const std::string& plugin, const std::string& hostDir,
                        const std::string& script, int* status) {
  // The script is written inside the host folder for the run and removed afterwards.
  std::string scriptPath = hostDir + "/.scenario";
  {
    std::ofstream out(scriptPath, std::ios::binary);
    out << script;
  }
  std::string output =
      RunProgram("'" + plughost + "' --host-dir '" + hostDir + "' '" + plugin + "' '" + scriptPath + "'", status);
  std::filesystem::remove(scriptPath);
  return output;
}

std::string RunProgram(const std::string& command, int* status) {
  std::string output;
  // Standard error is merged into the pipe, so the output holds both streams.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) throw std::runtime_error("cannot run " + command);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  int rc = pclose(p);
  // A process ended by a signal has no exit code and reports -1.
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}
