#include "../Announce.h"

#include <windows.h>

#include "ui/headless/Session.h"

namespace ui::headless {

// Only a host stand-in exports the function; a real host is asked nothing.
void AnnounceSession() {
  auto attach = reinterpret_cast<AttachFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kAttachExport)));
  if (attach != nullptr) attach(&ModuleSession());
}

}  // namespace ui::headless
