#pragma once
// Test-only: a disk with little room left, for the files written through
// this layer, where a test cannot mount a small file system.
#include <cstddef>
#include <optional>

namespace sys::testing {

// From now on the files written through this layer may grow by `bytes` in
// all; bytes that rewrite what a file already holds take no room. A write
// beyond fails as on a full disk, after writing what still fits.
// std::nullopt: no limit, the default.
void SetFreeSpace(std::optional<std::size_t> bytes);

}  // namespace sys::testing
