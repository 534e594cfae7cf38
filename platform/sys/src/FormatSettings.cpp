/*
 * Process-wide settings, read from the system on first call, then writable.
 */
#include "sys/FormatSettings.h"

#include "Local.h"

namespace sys {

FormatSettings& Formats() {
  static FormatSettings settings = local::UserFormats();
  return settings;
}

}  // namespace sys
