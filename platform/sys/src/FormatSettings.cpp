#include "sys/FormatSettings.h"

namespace sys {

FormatSettings& Formats() {
  static FormatSettings settings;
  return settings;
}

}  // namespace sys
