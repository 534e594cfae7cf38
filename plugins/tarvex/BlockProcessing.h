#pragma once
// Intake of the host's data blocks: gate counts and status values summed in
// the host's own block, results published there every 4 or 8 blocks, and the
// command word sent when it changed.
#include <cstdint>

#include "HxFunc.h"

// A block with a new sequence word while the window exists (Gate is set),
// under TarvexLock. Spare4 and Flag come from the call and are not used.
// Returns the send of a changed command word, for after the lock.
CommandSend TakeBlock(void* Block, int32_t Spare4, int32_t Flag, int32_t Depth);
CommandSend ProcessBlock(int32_t Depth);
