// The error list viewer: its buttons and layout, saving its lines, and its modal showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "ModalDriver.h"
#include "TestEnv.h"
#include "support/UserInteraction.h"
#include "support/gui/ViewStringListWindow.h"

// Starting at 680 by 458, the cancel button is hidden and shares the accept button's x. Once
// shown, it sits 87 pixels to the right, so the two buttons no longer overlap.
TEST(ViewStringList, ButtonsFollowShowCancelAndSavingKeepsEveryLine) {
  TFrmViewStringList window;
  window.show();
  EXPECT_EQ(window.size(), QSize(680, 458));
  EXPECT_FALSE(window.btnCancelar()->isVisible());
  EXPECT_EQ(window.btnAceptar()->x(), window.btnCancelar()->x());
  window.SetShowCancel(true);
  EXPECT_TRUE(window.btnCancelar()->isVisible());
  EXPECT_EQ(window.btnCancelar()->x() - window.btnAceptar()->x(), 87);
  EXPECT_EQ(window.MemStrings()->geometry(), QRect(16, 43, 641, 350));
  window.resize(800, 500);
  // Growing the window by 120 by 42 (680x458 to 800x500) grows the list by exactly that much
  // (641x350 to 761x392), while its top-left corner stays at (16, 43).
  EXPECT_EQ(window.MemStrings()->geometry(), QRect(16, 43, 761, 392));
  // A prompt of two lines pushes the list down; the list still ends where it did.
  window.SetPrompt(QStringLiteral("Se generaron 3 de 5 clarigos.\r\nOcurrieron los siguientes errores:"));
  EXPECT_GT(window.MemStrings()->y(), window.lblPrompt()->geometry().bottom());
  // QRect::bottom() is y + height - 1, so the list's last row stays at 434 even though its top now
  // starts below the two-line prompt.
  EXPECT_EQ(window.MemStrings()->geometry().bottom(), 43 + 392 - 1);
  window.SetPrompt(QStringLiteral("Se produjeron los siguientes errores:"));
  // Going back to a one-line prompt restores the list's full geometry, so the space taken by the
  // longer prompt is given back.
  EXPECT_EQ(window.MemStrings()->geometry(), QRect(16, 43, 761, 392));

  // Blank lines in the middle and at the end, a leading-blank line and a non-ASCII line check that
  // saving changes none of them.
  const QStringList lines{QStringLiteral("- Uno."), QString(), QStringLiteral("  ñandú."), QString()};
  window.SetLines(lines);
  EXPECT_TRUE(window.MemStrings()->isReadOnly());
  const QString file = TestEnv::NewTempFolder(QStringLiteral("save")) + QStringLiteral("/errores.txt");
  QString error;
  ASSERT_TRUE(window.SaveTo(file, error)) << error.toStdString();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Each of the four lines, including the final empty one, ends in CR LF, so the file ends with
  // two breaks in a row.
  EXPECT_EQ(saved.readAll(), QByteArray("- Uno.\r\n\r\n  ñandú.\r\n\r\n"));
  // A target inside a folder that does not exist makes SaveTo return false and fill `error`.
  EXPECT_FALSE(
      window.SaveTo(TestEnv::NewTempFolder(QStringLiteral("x")) + QStringLiteral("/no/existe.txt"), error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(ViewStringList, ModalShowingAnswersHowItWasClosed) {
  TModalDriver modal;
  modal.OnNext<TFrmViewStringList>([](TFrmViewStringList& window) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Notas de la versión"));
    EXPECT_EQ(window.lblPrompt()->text(), QStringLiteral("clarigos 1.0.0.2"));
    EXPECT_EQ(window.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    window.btnAceptar()->click();
  });
  // The driver's callback runs on the window while it is shown modally. Pressing accept there is
  // what makes ShowStringListWindow return kModalOk.
  EXPECT_EQ(ShowStringListWindow(QStringLiteral("Notas de la versión"), QStringLiteral("clarigos 1.0.0.2"),
                                 false, {QStringLiteral("a"), QStringLiteral("b")}),
            kModalOk);
  // Without this check, a callback that never ran would let every expectation inside it pass
  // unnoticed.
  EXPECT_TRUE(modal.Ran());
}

// A long line wraps inside the list, a path without blanks included, and still saves as one line.
TEST(ViewStringList, LongLinesWrapAndSaveWhole) {
  TFrmViewStringList window;
  window.show();
  // The 30 x's and 60 y's contain no blanks, so the list can only fit them by breaking inside a
  // word.
  const QString path = QStringLiteral("/srv/grabaciones/") + QString(30, u'x') + QStringLiteral("/") +
                       QString(60, u'y') + QStringLiteral(".m4a");
  const QString line = QStringLiteral("K1 Spot del centro: no se pudo leer la grabación ") + path;
  window.SetLines({line, path});
  // Lets the widget lay out its text before the line counts and widths below are read.
  QApplication::processEvents();
  QPlainTextEdit* list = window.MemStrings();
  // A maximum of zero means no line is wider than the view.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  for (QTextBlock block = list->document()->firstBlock(); block.isValid(); block = block.next()) {
    SCOPED_TRACE(block.text().toStdString());
    EXPECT_GT(block.layout()->lineCount(), 1);
    for (int i = 0; i < block.layout()->lineCount(); ++i)
      EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), list->viewport()->width());
  }
  // Wrapping is only visual: Lines() returns the two strings unchanged, with no breaks inserted.
  EXPECT_EQ(window.Lines(), (QStringList{line, path}));
}
