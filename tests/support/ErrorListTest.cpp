#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "../db/MySqlFixture.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "db/VersionGuard.h"
#include "support/ErrorList.h"
#include "support/gui/ViewStringListWindow.h"

namespace {
const QString kQuestion = QStringLiteral("Ocurrieron errores al realizar la operación. ¿Desea verlos?");
const QString kCaption = QStringLiteral("Ver errores...");
const QString kPrompt = QStringLiteral("Se produjeron los siguientes errores:");
}  // namespace

TEST(ErrorList, BlankErrorsShowNothing) {
  Recorder().Clear();
  EXPECT_EQ(NotifyErrors(QStringLiteral(" \r\n \n"), kQuestion, kCaption), kModalNone);
  EXPECT_EQ(NotifyErrorList({}, kQuestion, kCaption), kModalNone);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_TRUE(Recorder().textLines.empty());
}

TEST(ErrorList, QuestionDeclinedOrAcceptedAndDirectShowing) {
  const QStringList errors{QStringLiteral("- Uno."), QStringLiteral("- Dos:"), QStringLiteral("  detalle.")};
  Recorder().Clear();
  Recorder().confirmAnswers = {false};
  EXPECT_EQ(NotifyErrorList(errors, kQuestion, kCaption, false, kPrompt), kModalCancel);
  EXPECT_EQ(Recorder().questions, QStringList{kQuestion});
  EXPECT_TRUE(Recorder().textLines.empty());

  Recorder().Clear();
  Recorder().confirmAnswers = {true};
  EXPECT_EQ(NotifyErrorList(errors, kQuestion, kCaption, false, kPrompt), kModalOk);
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(Recorder().textLines[0].caption, kCaption);
  EXPECT_EQ(Recorder().textLines[0].prompt, kPrompt);
  EXPECT_EQ(Recorder().textLines[0].lines, errors);

  Recorder().Clear();
  EXPECT_EQ(NotifyErrors(QStringLiteral("- Uno.\r\n- Dos.\r\n"), QString(), kCaption), kModalOk);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(Recorder().textLines[0].lines, (QStringList{QStringLiteral("- Uno."), QStringLiteral("- Dos.")}));
}

TEST(ErrorList, ASingleErrorIsOneMessageBox) {
  Recorder().Clear();
  NotifySingleError(QStringLiteral("- La hora de fin no puede ser mayor a 15:00:00."));
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_TRUE(Recorder().textLines.empty());
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("La hora de fin no puede ser mayor a 15:00:00."));
}

class ErrorListActivity : public TMySqlTest {};

TEST_F(ErrorListActivity, ShowingAndDecliningAreRecorded) {
  InstallActivityRecorder();
  SetDefaultConnection(db_.get());
  Recorder().Clear();
  Recorder().confirmAnswers = {false};
  NotifyErrors(QStringLiteral("- Falta el archivo."), kQuestion, kCaption);
  NotifyErrors(QStringLiteral("- Otro error."), QString(), kCaption);
  NotifySingleError(QStringLiteral("- Un error solo."));
  SetDefaultConnection(nullptr);
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion FROM ActivityLog ORDER BY ID"));
  ASSERT_EQ(q->RecordCount(), 3);
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")),
            QStringLiteral("El usuario eligió no ver los siguientes errores: \r\n- Falta el archivo."));
  q->Next();
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")),
            QStringLiteral("Se notificó al usuario de errores: \r\n- Otro error."));
  q->Next();
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")),
            QStringLiteral("Se notificó al usuario de errores: \r\n- Un error solo."));
}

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
  EXPECT_EQ(window.MemStrings()->geometry(), QRect(16, 43, 761, 392));
  // A prompt of two lines pushes the list down; the list still ends where it did.
  window.SetPrompt(QStringLiteral("Se generaron 3 de 5 clarigos.\r\nOcurrieron los siguientes errores:"));
  EXPECT_GT(window.MemStrings()->y(), window.lblPrompt()->geometry().bottom());
  EXPECT_EQ(window.MemStrings()->geometry().bottom(), 43 + 392 - 1);
  window.SetPrompt(QStringLiteral("Se produjeron los siguientes errores:"));
  EXPECT_EQ(window.MemStrings()->geometry(), QRect(16, 43, 761, 392));

  const QStringList lines{QStringLiteral("- Uno."), QString(), QStringLiteral("  ñandú."), QString()};
  window.SetLines(lines);
  EXPECT_TRUE(window.MemStrings()->isReadOnly());
  const QString file = TestEnv::NewTempFolder(QStringLiteral("save")) + QStringLiteral("/errores.txt");
  QString error;
  ASSERT_TRUE(window.SaveTo(file, error)) << error.toStdString();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("- Uno.\r\n\r\n  ñandú.\r\n\r\n"));
  EXPECT_FALSE(
      window.SaveTo(TestEnv::NewTempFolder(QStringLiteral("x")) + QStringLiteral("/no/existe.txt"), error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(ViewStringList, ModalShowingAnswersHowItWasClosed) {
  QTimer::singleShot(0, [] {
    auto* window = qobject_cast<TFrmViewStringList*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Notas de la versión"));
    EXPECT_EQ(window->lblPrompt()->text(), QStringLiteral("clarigos 1.0.0.2"));
    EXPECT_EQ(window->Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    window->btnAceptar()->click();
  });
  EXPECT_EQ(ShowStringListWindow(QStringLiteral("Notas de la versión"), QStringLiteral("clarigos 1.0.0.2"),
                                 false, {QStringLiteral("a"), QStringLiteral("b")}),
            kModalOk);
}

// A long line wraps inside the list, a path without blanks included, and still saves as one line.
TEST(ViewStringList, LongLinesWrapAndSaveWhole) {
  TFrmViewStringList window;
  window.show();
  const QString path = QStringLiteral("/srv/grabaciones/") + QString(30, u'x') + QStringLiteral("/") +
                       QString(60, u'y') + QStringLiteral(".m4a");
  const QString line = QStringLiteral("K1 Spot del centro: no se pudo leer la grabación ") + path;
  window.SetLines({line, path});
  QApplication::processEvents();
  QPlainTextEdit* list = window.MemStrings();
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  for (QTextBlock block = list->document()->firstBlock(); block.isValid(); block = block.next()) {
    SCOPED_TRACE(block.text().toStdString());
    EXPECT_GT(block.layout()->lineCount(), 1);
    for (int i = 0; i < block.layout()->lineCount(); ++i)
      EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), list->viewport()->width());
  }
  EXPECT_EQ(window.Lines(), (QStringList{line, path}));
}
