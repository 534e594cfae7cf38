#include "../Announce.h"

namespace ui::headless {

// The widget layer is one shared library here: the host has the session.
void AnnounceSession() {}

}  // namespace ui::headless
