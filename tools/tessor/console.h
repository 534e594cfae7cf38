#pragma once
// The console dialogue's two input steps.

#include <cstdio>
#include <optional>

namespace tessor {

// "Press enter key to continue...", then one input line is read and
// dropped, then an empty line.
void Pause(std::FILE* in, std::FILE* out);

// One integer: blanks and line ends before it are skipped, it ends at the
// next blank or line end, and the rest of its line is dropped. nullopt
// when that word is no integer (also at the end of the input) or one
// beyond the range of long long; leading zeros do not count against it.
std::optional<long long> ReadAnswer(std::FILE* in);

}  // namespace tessor
