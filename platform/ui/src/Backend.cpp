#include "ui/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {
Backend* g_backend = nullptr;
}

Backend& CurrentBackend() {
  if (g_backend == nullptr) {
    // No answer is made up for a question nobody was asked.
    std::fputs("ui: no widget backend is installed (link a backend library, such as plat_ui_headless)\n", stderr);
    std::abort();
  }
  return *g_backend;
}

Backend* SetBackend(Backend* b) {
  Backend* old = g_backend;
  g_backend = b;
  return old;
}

}  // namespace ui
