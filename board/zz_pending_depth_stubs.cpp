// Stand-ins for the depth and relay modules' symbols that Init needs, until
// those modules land; weak, so the real definitions win. Removed then.
#include "depth.h"
#include "rele.h"

namespace Qz {

__attribute__((weak)) _depth_struct my_depth{};
__attribute__((weak)) int32_t rele_board = 0;
__attribute__((weak)) void get_depth_struct(_depth_struct* d) { *d = my_depth; }
__attribute__((weak)) void set_depth_struct(_depth_struct) {}
__attribute__((weak)) int define_rele_board() { return 0; }

}  // namespace Qz
