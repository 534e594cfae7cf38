// Placeholder until the depth operations land.
#include "QzData.h"

namespace Qz {

std::string depth_file_path = "/home/depth";

void save_depth() {}
void restore_depth() {}

}  // namespace Qz
