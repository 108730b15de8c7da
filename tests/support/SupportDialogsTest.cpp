/*
 * Drives small support widgets offscreen: the password prompt, answered by TModalDriver handlers
 * registered before the blocking call; SetFormReadOnly on a form holding one widget of each kind;
 * the terminal progress view writing into a temporary file; and the application object's Spanish
 * Qt translations and its handling of exceptions thrown by slots. Messages shown to the user are
 * read back through Recorder().
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <stdexcept>

#include "ModalDriver.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "forms/gui/FormReadOnly.h"
#include "support/TerminalProgress.h"
#include "support/gui/ClarigosApplication.h"
#include "support/gui/PasswordDialog.h"

TEST(PasswordDialog, MaskedPromptReturnsTheTextOnlyWhenConfirmed) {
  // The earlier value must be offered preselected, and it must survive a cancelled prompt.
  QString value = QStringLiteral("anterior");
  TModalDriver modal;
  // The handler is registered first because InputPassword blocks in the modal loop until a button
  // closes the dialog.
  modal.OnNext<TPasswordDialog>([](TPasswordDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Contraseña"));
    EXPECT_EQ(dialog.Prompt()->text(), QStringLiteral("Ingrese la contraseña"));
    EXPECT_EQ(dialog.Edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Edit()->maxLength(), 255);
    EXPECT_EQ(dialog.Edit()->selectedText(), QStringLiteral("anterior"));
    // The edit must sit below the prompt label, not overlap it.
    EXPECT_GT(dialog.Edit()->y(), dialog.Prompt()->geometry().bottom());
    dialog.Edit()->setText(QStringLiteral("s3creta"));
    // Buttons are found by their caption, so a change to the button texts breaks this lookup.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("OK")) b->click();
  });
  EXPECT_TRUE(InputPassword(QStringLiteral("Contraseña"), QStringLiteral("Ingrese la contraseña"), value));
  EXPECT_EQ(value, QStringLiteral("s3creta"));

  modal.OnNext<TPasswordDialog>([](TPasswordDialog& dialog) {
    dialog.Edit()->setText(QStringLiteral("otra"));
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Cancelar")) b->click();
  });
  EXPECT_FALSE(InputPassword(QStringLiteral("Insert password"), QStringLiteral("Insert code:"), value));
  // After Cancel, the typed "otra" is discarded and the value confirmed before remains.
  EXPECT_EQ(value, QStringLiteral("s3creta"));
}

TEST(FormReadOnly, EveryEditorStopsTakingChanges) {
  QWidget form;
  auto* line = new QLineEdit(&form);
  auto* memo = new QPlainTextEdit(&form);
  auto* spin = new QSpinBox(&form);
  auto* check = new QCheckBox(&form);
  auto* combo = new QComboBox(&form);
  auto* button = new QPushButton(QStringLiteral("&Aceptar"), &form);
  auto* table = new QTableWidget(2, 2, &form);
  auto* label = new QLabel(&form);
  // Text editors become read-only, while check boxes, combos and buttons are disabled. The table
  // loses its edit triggers, and labels are left enabled.
  SetFormReadOnly(&form);
  EXPECT_TRUE(line->isReadOnly());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(spin->isReadOnly());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(label->isEnabled());
}

TEST(TerminalProgress, WritesALineWhenSomethingVisibleChanges) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    TTerminalProgressView view(out);
    view.AddBar(10, QStringLiteral("Generando"));
    view.ShowWindow();
    // With a total of 10, each step adds 10%; together with the 0% printed by ShowWindow this
    // gives eleven lines.
    for (int i = 1; i <= 10; ++i) view.SetBarPosition(0, i);
    // A bar whose total is 0 shows its raw position instead of a percentage, as "Descargando 2048"
    // shows.
    view.AddBar(0, QStringLiteral("Descargando"));
    view.ShowWindow();
    view.SetBarPosition(1, 2048);
    view.SetBarTitle(0, QStringLiteral("Clarigo 2"));
    // Removing the bar is itself a visible change, so a final line without it is written.
    view.RemoveLastBar();
  }
  std::rewind(out);
  QByteArray text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, static_cast<qsizetype>(n));
  std::fclose(out);
  // Empty pieces are skipped so a trailing newline adds no line.
  const QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
  QStringList expected;
  for (int p = 0; p <= 100; p += 10) expected << QStringLiteral("Generando %1%").arg(p);
  expected << QStringLiteral("Generando 100% | Descargando 0")
           << QStringLiteral("Generando 100% | Descargando 2048")
           << QStringLiteral("Clarigo 2 100% | Descargando 2048") << QStringLiteral("Clarigo 2 100%");
  EXPECT_EQ(lines, expected);
}

TEST(ClarigosApplication, QtsOwnDialogsSpeakSpanish) {
  auto* app = qobject_cast<TClarigosApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // The failure message names the package that supplies the Qt translation files.
  ASSERT_TRUE(app->LoadSpanishQtTranslations()) << "falta qt6-translations-l10n";
  QMessageBox box(QMessageBox::Information, QStringLiteral("x"), QStringLiteral("y"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  // The '&' mnemonic markers are removed before comparing captions.
  EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

TEST(ClarigosApplication, AnExceptionLeavingAnEventHandlerIsShownNotFatal) {
  // Clearing first makes the message counts start at zero.
  Recorder().Clear();
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("falló la lectura"); });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  // The slot's exception must arrive as exactly one error message carrying its text, not end the
  // program.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("falló la lectura"));
  // A second click must give a second message, showing the event loop still works after the first
  // exception.
  QTest::mouseClick(&button, Qt::LeftButton);  // and again: nothing was left half-done
  EXPECT_EQ(Recorder().messages.size(), 2u);
}
