// The data exchange thread: reads the board every cycle while enabled.
#include "QzServer.h"

void* data_exchange_thread_func(void*) {
  for (;;) {
    Qz::sleep_ms(ExchangeCycle.load());
    if (!ExchangeEnabled.load()) continue;
  }
  return nullptr;
}
