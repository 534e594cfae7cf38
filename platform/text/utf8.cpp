/*
 * Decodes and encodes UTF-8 one code point at a time. Next never fails: a byte that does not start
 * a complete, valid sequence comes back as kRawByteBase plus the byte, and only that byte is
 * consumed, so different broken texts stay different. Append writes such a value back as that
 * single byte.
 */
#include "utf8.h"

namespace plat::utf8 {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t Next(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const char32_t raw = kRawByteBase + lead;
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return raw;
  }
  // A sequence cut off by the end of the text is decoded byte by byte.
  if (pos + length > text.size()) {
    ++pos;
    return raw;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(b)) {
      // Only the lead is consumed, so "\xD0A" gives the raw value for 0xD0 and then "A".
      ++pos;
      return raw;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not text.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    // For example, C0 80 decodes to 0, below the least value 0x80 for two bytes, so the lead comes
    // back raw.
    ++pos;
    return raw;
  }
  pos += length;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // A value above U+10FFFF is taken as a raw byte from Next and written back as that byte.
    out += static_cast<char>(cp - kRawByteBase);
  }
}

}  // namespace plat::utf8
