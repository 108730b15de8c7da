#pragma once
// The four-character Soundex code of a name (American Soundex: the first letter, then the digits of the
// consonants that follow, one digit for a run of the same digit, also across H and W, padded with "0").
// Accented letters count as their base letter ("É" as "E", "Ñ" as "N"); characters that are not letters
// are skipped. A text without letters gives the empty text.
#include <QString>

QString Soundex(const QString& text);
