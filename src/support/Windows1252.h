#pragma once
// Windows-1252, the code page of the booth computers: text files they write (INI files, daily logs)
// that are not valid UTF-8 are read in it. It differs from Latin-1 only in 0x80-0x9F ("€", curly quotes,
// dashes); the five bytes it leaves undefined map to the control characters of the same number.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The character of one Windows-1252 byte.
char16_t Windows1252Char(uchar byte);

QString DecodeWindows1252(QByteArrayView bytes);

// False when text holds a character the code page lacks (out is then incomplete).
bool EncodeWindows1252(QStringView text, QByteArray& out);

// UTF-8 when the bytes are valid UTF-8 (a leading byte order mark dropped), else Windows-1252.
// isUtf8, when given, tells which one was used.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes, bool* isUtf8 = nullptr);
