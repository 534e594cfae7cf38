#include "WindowDriver.h"

namespace plughost {

// Plug-ins here always share the headless widgets of the host.
std::unique_ptr<WindowDriver> MakeNativeDriver(std::FILE*, Plans&, std::function<bool(const std::string&)>) {
  return nullptr;
}

}  // namespace plughost
