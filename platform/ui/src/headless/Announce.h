#pragma once
// Offers this module's session to the host program, where the system needs
// it (see ui/headless/Session.h). Runs once, as the backend is installed.
namespace ui::headless {

void AnnounceSession();

}  // namespace ui::headless
