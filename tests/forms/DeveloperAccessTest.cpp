/*
 * Checks the developer gate from end to end. The CLI `unlock-code` command writes a code to the
 * INI shared with the program, but not as plain text. `DeveloperAccessGranted` asks for the code
 * through the recording interaction and accepts only an exact match, while debug mode grants
 * access without asking. `OpenDeveloperConsole` runs the console that the fixture registers, which
 * records each form in `opened` and returns `consoleResult`. Forms reach the console by a double
 * click in the button panel's top-left spot or by Ctrl+Shift+Alt+D.
 */
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include "FormsFixture.h"
#include "FrmPrueba.h"
#include "TestEnv.h"

namespace {
// Mixed case, so that the lower-case variant below is a distinct wrong answer rather than the same
// text.
const QString kCode = QStringLiteral("Clave-Dev1");
// Every time the gate asks, this prompt is appended to `Recorder().questions`, so a count of
// prompts is a count of questions.
const QString kPrompt = QStringLiteral("Insert password");
constexpr Qt::KeyboardModifiers kCtrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// Runs the CLI against the test home and pipes `input` to its standard input. `extra` is appended
// after the command name and is used to pass a stray argument. The exit code is returned.
int SetCodeWithCli(const QByteArray& input, const QStringList& extra = {}) {
  return TestEnv::Run(
      QStringLiteral(CLARIGOS_CLI_EXE),
      QStringList{QStringLiteral("--home"), TestEnv::Home(), QStringLiteral("unlock-code")} + extra, nullptr,
      nullptr, 60000, input);
}

// Reads the whole INI, or gives an empty string if it can't be opened, so that two reads can be
// compared byte for byte.
QString IniText() {
  QFile ini(GetIniFileName());
  return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
}
}  // namespace

class UnlockCode : public TFormsTest {};

TEST_F(UnlockCode, CliStoresOnlyASaltedHashOfTheCodeReadFromStandardInput) {
  // The trailing newline ends the line that the CLI reads as the code.
  ASSERT_EQ(SetCodeWithCli(kCode.toUtf8() + "\n"), 0);
  const QString first = IniText();
  EXPECT_TRUE(first.contains(QStringLiteral("DeveloperUnlockCode="))) << first.toStdString();
  // The INI must hold the key but never the code itself.
  EXPECT_FALSE(first.contains(kCode));
  EXPECT_TRUE(DeveloperUnlockCodeSet());
  EXPECT_TRUE(CheckDeveloperUnlockCode(kCode));
  // Lower case, a trailing space and an empty string are all refused, so the comparison neither
  // folds case nor trims.
  for (const QString& other : {QStringLiteral("clave-dev1"), QStringLiteral("Clave-Dev1 "), QString()})
    EXPECT_FALSE(CheckDeveloperUnlockCode(other)) << other.toStdString();

  // A new code replaces the old one, under a new salt.
  ASSERT_EQ(SetCodeWithCli("Otra clave\n"), 0);
  // Storing a second code invalidates the first.
  EXPECT_FALSE(CheckDeveloperUnlockCode(kCode));
  EXPECT_TRUE(CheckDeveloperUnlockCode(QStringLiteral("Otra clave")));

  // Bad input changes nothing.
  const QString kept = IniText();
  EXPECT_EQ(SetCodeWithCli("\n"), 2);
  EXPECT_EQ(SetCodeWithCli(QByteArray()), 2);
  EXPECT_EQ(SetCodeWithCli("x\n", {QStringLiteral("suelto")}), 2);
  EXPECT_EQ(IniText(), kept);
}

class Gate : public TFormsTest {};

TEST_F(Gate, WithoutACodeNothingOpensOutsideDebugMode) {
  // The fixture's set-up stored an empty code, which means none.
  ASSERT_FALSE(DeveloperUnlockCodeSet());
  // Each question pops one answer. The first answer is empty and the second is arbitrary text;
  // neither may open the gate.
  Recorder().passwordAnswers = {QString(), QStringLiteral("cualquiera")};
  EXPECT_FALSE(DeveloperAccessGranted());
  EXPECT_FALSE(DeveloperAccessGranted());
  // With no code the prompt still appears on each call, yet no answer opens it and no message
  // explains why.
  EXPECT_EQ(Recorder().questions, (QStringList{kPrompt, kPrompt}));
  EXPECT_TRUE(Recorder().messages.empty());
}

TEST_F(Gate, OnlyTheRightCodeOpensAndDebugModeNeedsNone) {
  StoreUnlockCode(kCode);
  struct Case {
    std::deque<QString> answers;  // none: the prompt is cancelled
    bool granted;
  };
  // Only the exact code grants access. An empty `answers` deque makes the prompt count as
  // cancelled.
  const Case cases[] = {{{QString()}, false},
                        {{QStringLiteral("clave-dev1")}, false},
                        {{QStringLiteral("Otra")}, false},
                        {{}, false},
                        {{kCode}, true}};
  for (const Case& c : cases) {
    Recorder().Clear();
    Recorder().passwordAnswers = c.answers;
    EXPECT_EQ(DeveloperAccessGranted(), c.granted)
        << (c.answers.empty() ? "cancelado" : c.answers[0].toStdString());
    // One question per call: a wrong answer is not asked again.
    EXPECT_EQ(Recorder().questions, QStringList{kPrompt});
    EXPECT_TRUE(Recorder().messages.empty());
  }
  Recorder().Clear();
  // Debug mode grants access without any prompt.
  SetDebugMode(true);
  EXPECT_TRUE(DeveloperAccessGranted());
  EXPECT_TRUE(Recorder().questions.isEmpty());
}

TEST_F(Gate, ConsoleOpensOnlyPastTheGateAndNothingIsAskedWithoutAConsole) {
  StoreUnlockCode(kCode);
  QWidget form;
  Recorder().passwordAnswers = {QStringLiteral("mal")};
  // A wrong code returns `kModalNone` and the console is never called.
  EXPECT_EQ(OpenDeveloperConsole(&form), kModalNone);
  EXPECT_TRUE(opened.empty());
  Recorder().passwordAnswers = {kCode};
  // A non-default result shows that `OpenDeveloperConsole` passes back whatever the console
  // returned.
  consoleResult = kConsoleResetLayouts;
  EXPECT_EQ(OpenDeveloperConsole(&form), kConsoleResetLayouts);
  EXPECT_EQ(opened, std::vector<QWidget*>{&form});

  // Registering an empty function removes the console. After that the gate isn't even asked,
  // although a correct answer is queued.
  RegisterDeveloperConsole({});
  Recorder().Clear();
  Recorder().passwordAnswers = {kCode};
  EXPECT_EQ(OpenDeveloperConsole(&form), kModalNone);
  EXPECT_TRUE(Recorder().questions.isEmpty());
}

class HiddenAccess : public TFormsTest {
 protected:
  // `at` is in the coordinates of `panel`, not of the form.
  void DoubleClick(QWidget* panel, QPoint at) {
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, at);
  }
};

TEST_F(HiddenAccess, TopLeftSpotOfTheButtonPanelAsksForTheCode) {
  StoreUnlockCode(kCode);
  TFrmPrueba form;
  form.show();
  // These points lie just outside the spot. (11,5) and (5,11) bound it at 10 on each axis, and
  // (40,20) is well away from it.
  for (const QPoint outside : {QPoint(11, 5), QPoint(5, 11), QPoint(40, 20)}) {
    DoubleClick(form.pnlBotones(), outside);
    EXPECT_TRUE(Recorder().questions.isEmpty()) << outside.x() << "," << outside.y();
  }
  EXPECT_TRUE(opened.empty());

  // A wrong code is asked for once and opens nothing.
  Recorder().passwordAnswers = {QStringLiteral("clave-dev1")};
  DoubleClick(form.pnlBotones(), QPoint(10, 10));
  EXPECT_EQ(Recorder().questions, QStringList{kPrompt});
  EXPECT_TRUE(opened.empty());

  // No answers are left, so the prompt counts as cancelled.
  DoubleClick(form.pnlBotones(), QPoint(0, 0));  // prompt cancelled
  EXPECT_TRUE(opened.empty());

  Recorder().passwordAnswers = {kCode};
  DoubleClick(form.pnlBotones(), QPoint(10, 10));
  EXPECT_EQ(opened, std::vector<QWidget*>{&form});
  EXPECT_TRUE(Recorder().messages.empty());
  // The form stays shown after its console returns.
  EXPECT_TRUE(form.isVisible());
}

TEST_F(HiddenAccess, DebugModeOpensAtOnce) {
  SetDebugMode(true);
  TFrmPrueba form;
  form.show();
  DoubleClick(form.pnlBotones(), QPoint(10, 10));
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_EQ(opened, std::vector<QWidget*>{&form});
  // Debug mode skips the question but not the spot test, so (11,5) still does nothing.
  DoubleClick(form.pnlBotones(), QPoint(11, 5));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(HiddenAccess, RoutedPanelCountsFromTheButtonPanelCorner) {
  // A search panel across the top of the form: any point of its leftmost 11 columns lies above and not
  // right of the button panel's corner.
  SetDebugMode(true);
  TFrmPrueba form;
  auto* pnlBuscar = new QFrame(form.pnlMain());
  // The panel is 40 rows high. `RouteHiddenAccess` makes its double clicks count too: x = 11
  // misses, while x = 10 and x = 0 hit at y = 30 and y = 5 alike.
  pnlBuscar->setGeometry(0, 0, 680, 40);
  form.RouteHiddenAccess(pnlBuscar);
  form.show();
  DoubleClick(pnlBuscar, QPoint(11, 30));
  EXPECT_TRUE(opened.empty());
  DoubleClick(pnlBuscar, QPoint(10, 30));
  DoubleClick(pnlBuscar, QPoint(0, 5));
  EXPECT_EQ(opened.size(), 2u);
}

class DeveloperKeys : public TFormsTest {};

TEST_F(DeveloperKeys, CtrlShiftAltDGoesThroughTheGate) {
  StoreUnlockCode(kCode);
  TFrmPrueba form;
  ShowActive(form);
  form.edNombre()->setFocus();
  Recorder().passwordAnswers = {QStringLiteral("Mala")};
  // The wrong answer costs one question and opens nothing.
  QTest::keyClick(form.edNombre(), Qt::Key_D, kCtrlShiftAlt);
  EXPECT_EQ(Recorder().questions, QStringList{kPrompt});
  EXPECT_TRUE(opened.empty());
  Recorder().passwordAnswers = {kCode};
  QTest::keyClick(form.edNombre(), Qt::Key_D, kCtrlShiftAlt);
  EXPECT_EQ(opened, std::vector<QWidget*>{&form});
  // The shortcut is consumed, so no 'd' reaches the line edit.
  EXPECT_TRUE(form.edNombre()->text().isEmpty());

  Recorder().Clear();
  SetDebugMode(true);
  QTest::keyClick(form.edNombre(), Qt::Key_D, kCtrlShiftAlt);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_EQ(opened.size(), 2u);
  // Without Alt the same key does nothing, even in debug mode.
  QTest::keyClick(form.edNombre(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(DeveloperKeys, CtrlShiftAltFNamesTheFocusedControlOnlyInDebugMode) {
  TFrmPrueba form;
  ShowActive(form);
  form.edNombre()->setFocus();
  // Outside debug mode this shortcut shows nothing.
  QTest::keyClick(form.edNombre(), Qt::Key_F, kCtrlShiftAlt);
  EXPECT_TRUE(Recorder().messages.empty());
  SetDebugMode(true);
  QTest::keyClick(form.edNombre(), Qt::Key_F, kCtrlShiftAlt);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  // The text names the object, then its class in parentheses, and ends with a space.
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("Focused control: edNombre(QLineEdit) "));
  EXPECT_TRUE(opened.empty());
}
