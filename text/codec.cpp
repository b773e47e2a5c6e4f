/*
 * Reads UTF-8 one code point at a time; checking, repairing, counting and offset lookup all rest
 * on nextCodePoint. The caller owns the byte index, and each call moves it at least one byte, so
 * their loops end on malformed input too. U+FFFD is both the error result and a legal character,
 * so the checking and repairing code tells them apart by the distance moved: one byte for an
 * error, three for the real character. The windows-1256 conversion goes through ICU and UTF-16
 * instead, sharing only the encoder.
 */
#include "text/codec.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>

namespace zelvaran::codec {

char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length;
  char32_t min;
  char32_t c;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, c = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // Tested before any continuation byte is read, which keeps byte(i + k) below inside the text.
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      // Skipping just the lead byte keeps what follows it: E2 41 42 reads as U+FFFD, "A", "B".
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // min refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return c;
}

namespace {

// Whether the sequence at text[i] is well-formed; advances i past what it read.
bool wellFormedAt(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  const char32_t c = nextCodePoint(text, i);
  // A U+FFFD that the text really holds takes three bytes.
  return c != kReplacement || i - start == 3;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!wellFormedAt(text, i)) return false;
  }
  return true;
}

bool isCleanUtf8(std::string_view text) {
  return text.find('\0') == std::string_view::npos && isValidUtf8(text);
}

std::string sanitizedUtf8(std::string_view text) {
  if (isCleanUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = nextCodePoint(text, i);
    // NUL decodes as an ordinary one-byte character, so it needs its own case here.
    if (c == 0) {
      appendUtf8(kReplacement, out);
    } else {
      // Well-formed sequences are copied as they are, bad bytes replaced.
      if (c == kReplacement && i - start != 3) {
        appendUtf8(kReplacement, out);
      } else {
        out.append(text.substr(start, i - start));
      }
    }
  }
  return out;
}

std::size_t previousCodePointStart(std::string_view text, std::size_t at) {
  // Steps back before testing, so at == 0 would wrap around. Text that begins with continuation
  // bytes stops at 0.
  do {
    --at;
  } while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

bool isCombiningMark(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) nextCodePoint(text, i);
  return count;
}

std::size_t byteOffsetOfCodePoint(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < text.size(); ++k) nextCodePoint(text, i);
  return i;
}

std::string windows1256ToUtf8(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("windows-1256", &status),
                                                               ucnv_close);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-1256 converter");
  // One unit for each byte, plus one for the terminator ICU writes; the returned count leaves the
  // terminator out.
  std::u16string utf16(bytes.size() + 1, u'\0');
  const int32_t units =
      ucnv_toUChars(converter.get(), utf16.data(), static_cast<int32_t>(utf16.size()), bytes.data(),
                    static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("windows-1256 text could not be converted");
  std::string out;
  out.reserve(bytes.size() * 2);
  for (int32_t k = 0; k < units; ++k) {
    char32_t c = utf16[static_cast<std::size_t>(k)];
    // windows-1256 has no character outside the basic plane, so no pairs.
    if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
    appendUtf8(c, out);
  }
  return out;
}

}  // namespace zelvaran::codec
