// A host that ends without closing anything: loads the plug-in, opens its
// window, hands it one call of each data kind and returns from main with
// the library still loaded, so the plug-in's own clean-up runs during the
// process exit. Usage: EndWithWindowOpen PLUGIN HOST_DIR
#include "PluginLibrary.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  HostFolderOverride folder(argv[2]);
  PluginLibrary lib(argv[1]);
  HostBlock block;
  THostState state{};
  lib.Call(spOpen, 0, &state, block.data());
  // A new sequence word for each plug-in that looks at one.
  block.words[127] = block.words[255] = 1;
  lib.Call(spDataCycle, 0, &state, block.data());
  TShowParamRecord packet{};
  packet.Action = spPacket;
  lib.ShowParam(&state, block.data(), 0, 0, &packet);
  lib.Call(spCompute, 0, &state, block.data());
  lib.KeepLoaded();
  return 0;
}
