#pragma once
// Text operations shared by every subsystem: SQL literals, version comparison, error-text formatting,
// and splitting or matching delimited text.
#include <QChar>
#include <QString>
#include <QStringList>

#include "support/DateTime.h"

// MySQL string escapes (backslash, NUL, backspace, tab, LF, CR, ^Z, both quotes; "%" and "_" for LIKE).
QString EscapeMySQL(const QString& text, bool forLike = false);
// Escaped text in single quotes. With maxLength > 0 a longer text is cut to maxLength - 2 characters
// plus "..", cut before escaping so that no escape sequence is ever split.
QString SQLQuoted(const QString& text, int maxLength = 0);
QString SQLDateTime(TDateTime value);  // 'yyyy-mm-dd hh:nn:ss'
QString SQLDate(TDateTime value);      // 'yyyy-mm-dd'

// Compares dotted versions piece by piece (numerically when both pieces are numbers): negative, 0 or
// positive. parts > 0 compares at most that many pieces and counts a missing piece as smaller.
int CompareVersions(const QString& a, const QString& b, int parts = 0);

bool BalancedParentheses(const QString& text);

// "- " bullet line with a capital first letter and a final period; continuation lines indented by two
// blanks. Paths (words holding "/" or "\") and double-quoted text keep their letter case.
QString FormatErrorText(const QString& text);
// Adds the formatted text to acc on a line of its own (CR LF separated), at the end or at the start.
void AppendErrorText(const QString& text, QString& acc, bool atStart = false);
// Joins the list with CR LF, formatting each line; a line starting with "\*" is taken as is, minus those two.
QString ErrorListText(const QStringList& list);
// Adds the formatted text to an error list unless the list already holds it; false when it was there.
bool AddErrorLine(QStringList& list, const QString& text);

QString URLFileName(const QString& url);    // text after the last "/"
QString FileBaseName(const QString& path);  // file name without folder and extension

bool InDelimitedList(const QString& item, const QString& delimiter, const QString& list,
                     bool trimParts = false, bool caseSensitive = false);
bool IsNumber(const QString& text);  // non-empty and digits 0-9 only
QString Capitalize(const QString& text, bool lowerRest = false, bool eachWord = false);
int CharKind(QChar ch);  // 0 vowel, 1 other letter, 2 anything else
QString BoolToText(bool value);

// Cuts the trimmed text at the earliest delimiter again and again, adding each trimmed piece (empty
// ones too) to list, which is not cleared first.
void SplitByDelimiters(const QString& text, const QStringList& delimiters, QStringList& list);
void SplitByDelimiters(const QString& text, const QString& delimiter, QStringList& list);

// From the 1-based position, skips the rest of the current word and what follows it, and returns the
// next word (word characters: a-z except h, and ñ); empty when there is none.
QString NextWord(const QString& text, int from);
