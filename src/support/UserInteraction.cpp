#include "support/UserInteraction.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
std::unique_ptr<TUserInteraction>& Installed() {
  static std::unique_ptr<TUserInteraction> ui = std::make_unique<TTerminalInteraction>();
  return ui;
}

void PrintLine(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}
}  // namespace

int TUserInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool,
                                    const QStringList& lines) {
  ShowMessage(TMessageKind::Information,
              prompt + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")), caption);
  return kModalOk;
}

QString TUserInteraction::SelectSaveFile(const QString&, const QString&, const QString&) { return QString(); }

TUserInteraction& Interaction() { return *Installed(); }

std::unique_ptr<TUserInteraction> InstallUserInteraction(std::unique_ptr<TUserInteraction> ui) {
  std::swap(Installed(), ui);
  return ui;
}

void TTerminalInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString&) {
  const char* prefix = kind == TMessageKind::Error     ? "Error: "
                       : kind == TMessageKind::Warning ? "Aviso: "
                                                       : "";
  PrintLine(QString::fromUtf8(prefix) + text);
}

bool TTerminalInteraction::Confirm(const QString& text, const QString&) {
  PrintLine(text + (confirmAnswer_ ? QStringLiteral(" [Sí]") : QStringLiteral(" [No]")));
  return confirmAnswer_;
}

QString TTerminalInteraction::SelectFolder(const QString&, const QString&) { return QString(); }

bool TTerminalInteraction::InputPassword(const QString&, const QString&, QString&) { return false; }

void TTerminalInteraction::ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int TTerminalInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool,
                                        const QStringList& lines) {
  if (!caption.isEmpty()) PrintLine(caption);
  if (!prompt.isEmpty()) PrintLine(prompt);
  for (const QString& line : lines) PrintLine(line);
  return kModalOk;
}
