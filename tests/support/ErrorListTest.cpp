/*
 * Tests the error notification helpers against a recording interaction. Blank input shows nothing.
 * When a question is given, it is asked first: declining gives kModalCancel, and accepting shows
 * the lines in one text box. An empty question shows the box directly. A single error becomes one
 * error message box. With the activity recorder and a default connection installed, each notice is
 * written to ActivityLog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "MySqlFixture.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "db/VersionGuard.h"
#include "support/ErrorList.h"

namespace {
const QString kQuestion = QStringLiteral("Ocurrieron errores al realizar la operación. ¿Desea verlos?");
const QString kCaption = QStringLiteral("Ver errores...");
const QString kPrompt = QStringLiteral("Se produjeron los siguientes errores:");
}  // namespace

TEST(ErrorList, BlankErrorsShowNothing) {
  Recorder().Clear();
  // Text made only of spaces and line breaks counts as no errors: the result is kModalNone, and
  // neither a question nor a box is shown.
  EXPECT_EQ(NotifyErrors(QStringLiteral(" \r\n \n"), kQuestion, kCaption), kModalNone);
  EXPECT_EQ(NotifyErrorList({}, kQuestion, kCaption), kModalNone);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_TRUE(Recorder().textLines.empty());
}

TEST(ErrorList, QuestionDeclinedOrAcceptedAndDirectShowing) {
  const QStringList errors{QStringLiteral("- Uno."), QStringLiteral("- Dos:"), QStringLiteral("  detalle.")};
  Recorder().Clear();
  // confirmAnswers supplies the answer to the next confirmation; false cancels before any text box
  // is shown.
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
  // An empty question skips the confirmation. The text is split on CRLF, and the empty piece after
  // the final break is dropped.
  EXPECT_EQ(NotifyErrors(QStringLiteral("- Uno.\r\n- Dos.\r\n"), QString(), kCaption), kModalOk);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(Recorder().textLines[0].lines, (QStringList{QStringLiteral("- Uno."), QStringLiteral("- Dos.")}));
}

TEST(ErrorList, ASingleErrorIsOneMessageBox) {
  Recorder().Clear();
  // The leading "- " is removed from the box text.
  NotifySingleError(QStringLiteral("- La hora de fin no puede ser mayor a 15:00:00."));
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_TRUE(Recorder().textLines.empty());
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("La hora de fin no puede ser mayor a 15:00:00."));
}

// TMySqlTest supplies db_, the connection used to read back ActivityLog.
class ErrorListActivity : public TMySqlTest {};

// Three notices give three rows in ID order. The declined one gets its own prefix, and shown lists
// and single errors share the other. Each row holds the prefix, CRLF, then the error text as
// passed, dash included. The default connection is cleared before the query.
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
