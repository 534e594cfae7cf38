#pragma once
// Conversion between the ANSI code page 1251 (Cyrillic) that the Windows
// side keeps in its files and the UTF-8 used everywhere in the code.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Every byte has a meaning; the one byte that 1251 leaves undefined (0x98)
// becomes U+0098 so that a round trip gives the same bytes back.
std::string Cp1251ToUtf8(std::string_view ansi);

// nullopt when the text is not valid UTF-8 or holds a character that has
// no byte in code page 1251.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// As Windows does for an ANSI target: characters without a byte (and
// broken UTF-8 sequences) become `substitute`.
std::string Utf8ToCp1251Lossy(std::string_view utf8, char substitute = '?');

}  // namespace plat
