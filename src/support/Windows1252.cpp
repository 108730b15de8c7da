/*
 * Converts between bytes and text in Windows-1252 through one 32-entry table for bytes 0x80 to
 * 0x9F; every other byte stands for the code point of the same number. Decoding maps byte by byte.
 * Encoding searches the table in reverse for any character outside the direct ranges.
 * DecodeUtf8OrWindows1252 tries UTF-8 first and falls back to the byte mapping.
 */
#include "support/Windows1252.h"

#include <QStringDecoder>
#include <array>

namespace {
// 0x80-0x9F; every other byte is the code point of the same number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char16_t Windows1252Char(uchar byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte; }

QString DecodeWindows1252(QByteArrayView bytes) {
  // One byte gives exactly one UTF-16 unit, so the string is sized up front and filled in place.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(Windows1252Char(uchar(c)));
  return text;
}

bool EncodeWindows1252(QStringView text, QByteArray& out) {
  out.clear();
  out.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t code = ch.unicode();
    // Characters below 0x80 and from 0xA0 to 0xFF encode as the same byte; any other character
    // must be found in the table, where index i gives byte 0x80 + i.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out.append(char(code));
      continue;
    }
    int byte = -1;
    // A linear scan for each character; if several entries matched, the last one would win.
    for (int i = 0; i < int(kHigh.size()); ++i)
      if (kHigh[size_t(i)] == code) byte = 0x80 + i;
    // Stops at the first character that has no byte, so out holds only the bytes for the text
    // before it.
    if (byte < 0) return false;
    out.append(char(byte));
  }
  return true;
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes, bool* isUtf8) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  // Any invalid sequence sets hasError, and the UTF-8 result is then dropped in favour of decoding
  // the whole buffer as Windows-1252.
  const bool valid = !utf8.hasError();
  if (isUtf8) *isUtf8 = valid;
  if (!valid) return DecodeWindows1252(bytes);
  // The byte order mark is dropped only on the UTF-8 path; in the fallback its bytes become
  // ordinary characters.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}
