#pragma once
// Letter-case-insensitive comparison of UTF-8 texts, as Windows compares
// section, key and registry names: Latin and Cyrillic letters fold.

#include <string_view>

namespace plat {

// Bytes that are not valid UTF-8 compare as themselves, so two different
// broken texts never compare equal.
bool SameText(std::string_view a, std::string_view b);

}  // namespace plat
