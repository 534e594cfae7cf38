#pragma once
// Minimal UTF-8 decoding and encoding shared by the text helpers.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::utf8 {

// Code points above this one stand for single bytes that are not valid
// UTF-8 (the byte is the low 8 bits); they never occur in valid text.
inline constexpr char32_t kRawByteBase = 0x110000;

// Decodes the code point at `pos` and moves `pos` past it.
char32_t Next(std::string_view text, std::size_t& pos);

void Append(std::string& out, char32_t cp);

}  // namespace plat::utf8
