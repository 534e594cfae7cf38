/*
 * SendParam hands each call, with the stored context, to whichever listener CalvorSetListener set
 * last, and returns 0 either way.
 */
#include "Calvor.h"

namespace {

CalvorListener g_listener = nullptr;
void* g_context = nullptr;

}  // namespace

int32_t QZ_STDCALL SendParam(uint32_t code, uint32_t zero1, uint32_t zero2) {
  if (g_listener != nullptr) g_listener(g_context, code, zero1, zero2);
  return 0;
}

void CalvorSetListener(CalvorListener listener, void* context) {
  g_listener = listener;
  g_context = context;
}
