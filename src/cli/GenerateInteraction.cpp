/*
 * Sends a batch's messages to the terminal. TErrorKeepingInteraction records each error as a
 * normalised line before showing it as its base class does. TGenerateInteraction writes messages
 * and text lists to stdout.
 */
#include "cli/GenerateInteraction.h"

#include "cli/CliCommand.h"

namespace {
QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
}  // namespace

void KeepErrorLine(QStringList& errors, const QString& message) {
  // Whitespace is collapsed, so " disco\r\nlleno " becomes "- disco lleno."; an empty message is
  // dropped.
  QString line = message.simplified();
  if (line.isEmpty()) return;
  if (!line.startsWith(QStringLiteral("- "))) line.prepend(QStringLiteral("- "));
  if (!line.endsWith(u'.') && !line.endsWith(u':')) line += u'.';
  // An identical line is kept only once.
  if (!errors.contains(line)) errors << line;
}

void TErrorKeepingInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString& caption) {
  if (kind == TMessageKind::Error) KeepErrorLine(errors_, text);
  TTerminalInteraction::ShowMessage(kind, text, caption);
}

void TGenerateInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString&) {
  CliOut((kind == TMessageKind::Error ? QStringLiteral("Error: ") : QString()) + Lines(text) + u'\n');
}

int TGenerateInteraction::ShowTextLines(const QString&, const QString& prompt, bool,
                                        const QStringList& lines) {
  CliOut(Lines(prompt) + u'\n' + Lines(lines.join(u'\n')) + u'\n');
  // Prints the prompt and the lines, then returns kModalOk without waiting for any answer.
  return kModalOk;
}
