// Relay operations of the board: the client's 32-bit relay code on whichever
// relay board Init found.
#include "QzData.h"
#include "mc_port.h"
#include "rele.h"

namespace Qz {

int32_t rele_board = 0;

int SetRele(int32_t code) {
  if (rele_board == 0) return 1;
  if (rele_board != 1 && rele_board != 2) return 2;
  if (!ptr_mc.mapped()) return 3;
  if (rele_board == 1) return set_rele(code);
  return set_rele_64_safe(r32_to_r64(code));
}

int GetRele(int32_t& code) {
  if (rele_board == 0) return 1;
  if (rele_board != 1 && rele_board != 2) return 2;
  if (!ptr_mc.mapped()) return 3;
  code = rele_board == 1 ? get_rele() : r64_to_r32(get_rele_64());
  return 0;
}

}  // namespace Qz
