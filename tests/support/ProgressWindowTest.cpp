/*
 * Drives the progress calls (add, set, increment, set maximum, remove) against the real
 * TMvkfrmProgress window and checks its layout, cancel handling, focus return, modality and busy
 * animation. The fixture installs a factory that builds that window and clears the recording
 * interaction before each test. Afterwards it removes level 0 if a window is still open,
 * uninstalls the factory and turns debug mode off, so no window or mode carries over into the next
 * test. Levels are numbered from 0, removing level 0 closes the window, and Window() may only be
 * used while one is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "support/DebugLog.h"
#include "support/Progress.h"
#include "support/gui/MvkProgressWindow.h"
#include "support/gui/QtInteraction.h"

namespace {
class ProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory receives the cancel callback from the progress code and moves it into the
    // window, where pressing Cancel makes ProgressCancelled report true.
    InstallProgressViewFactory([](std::function<void()> onCancel) {
      return std::make_unique<TMvkfrmProgress>(std::move(onCancel));
    });
    Recorder().Clear();
  }
  void TearDown() override {
    // A failed assertion can leave the window open; removing level 0 closes it even while higher
    // levels remain.
    if (ProgressWindowExists()) ProgressRemove(0);
    InstallProgressViewFactory({});
    SetDebugMode(false);
  }
  // Dereferences Current() without a check, so it is only valid after a ProgressAdd.
  static TMvkfrmProgress& Window() { return *TMvkfrmProgress::Current(); }
};

}  // namespace

// ProgressAdd returns the new level's index; the third argument is how many levels get a bar, and
// the last two set the window title and show the Cancel button.
TEST_F(ProgressWindow, NestedLevelsStackBarsFortyPixelsApart) {
  EXPECT_EQ(
      ProgressAdd(10, QStringLiteral("Generando clarigos"), 3, QStringLiteral("Por favor espere..."), true),
      0);
  EXPECT_EQ(ProgressAdd(100, QStringLiteral("Archivo 1"), 3), 1);
  ASSERT_NE(TMvkfrmProgress::Current(), nullptr);
  TMvkfrmProgress& w = Window();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(w.Bars().size(), 2u);
  // Bars keep 16 pixels from each side, hence width minus 32, and each level sits 40 pixels below
  // the previous one: bars at y 23 and 63, titles at y 8 and 48.
  EXPECT_EQ(w.Bars()[0]->geometry(), QRect(16, 23, w.width() - 32, 16));
  EXPECT_EQ(w.Bars()[1]->geometry(), QRect(16, 63, w.width() - 32, 16));
  EXPECT_EQ(w.Titles()[0]->pos(), QPoint(16, 8));
  EXPECT_EQ(w.Titles()[1]->pos(), QPoint(16, 48));
  EXPECT_EQ(w.Bars()[1]->maximum(), 100);
  // Cancel button below the bars: 2 bars -> 104, window 104 + 25 + 16.
  EXPECT_TRUE(w.CancelButton()->isVisible());
  EXPECT_EQ(w.CancelButton()->y(), 104);
  EXPECT_EQ(w.height(), 145);

  ProgressSet(1, 40);
  ProgressInc(0, 3, QStringLiteral("Clarigo 3 de 10"));
  EXPECT_EQ(w.Bars()[1]->value(), 40);
  EXPECT_EQ(w.Bars()[0]->value(), 3);
  EXPECT_EQ(w.Titles()[0]->text(), QStringLiteral("Clarigo 3 de 10"));
  ProgressSetMax(1, 50);
  EXPECT_EQ(w.Bars()[1]->maximum(), 50);

  const int height = w.height();
  ProgressRemove(1);
  EXPECT_EQ(w.Bars().size(), 1u);
  EXPECT_EQ(w.height(), height);  // never shrinks
  // The freed index 1 is given to the next level added.
  EXPECT_EQ(ProgressAdd(5, QStringLiteral("Archivo 2"), 3), 1);
  EXPECT_EQ(w.Bars().size(), 2u);
  ProgressRemove(0);
  EXPECT_EQ(TMvkfrmProgress::Current(), nullptr);
  EXPECT_FALSE(ProgressWindowExists());
}

TEST_F(ProgressWindow, LevelsBeyondTheCapacityGetNoBar) {
  // Capacity 3 gives bars to levels 0 to 2; level 3 still gets an index but no bar.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ProgressAdd(10, QStringLiteral("Nivel %1").arg(i), 3), i);
  EXPECT_EQ(ProgressAdd(10, QStringLiteral("Nivel 3"), 3), 3);
  EXPECT_EQ(Window().Bars().size(), 3u);
  ProgressSet(3, 7);  // ignored without a bar
  ProgressInc(3, 1, QStringLiteral("nada"));
  for (QProgressBar* bar : Window().Bars()) EXPECT_EQ(bar->value(), 0);
  // A level without a bar reports position -1.
  EXPECT_EQ(ProgressPosition(3), -1);
  // A deeper caller asking for more levels raises the capacity.
  ProgressRemove(3);
  // After level 3 is removed, adding it again with capacity 5 creates a fourth bar.
  EXPECT_EQ(ProgressAdd(10, QStringLiteral("Nivel 3"), 5), 3);
  EXPECT_EQ(Window().Bars().size(), 4u);
}

// The default width of 271 leaves a 239-pixel title area; an 80-character title needs more, so the
// window grows to the label width plus 32, capped at the screen's available width, and every bar
// follows.
TEST_F(ProgressWindow, LongTitleWidensUpToTheScreen) {
  ProgressAdd(10, QStringLiteral("Corto"), 2);
  TMvkfrmProgress& w = Window();
  EXPECT_EQ(w.width(), 271);
  const QString medium(80, u'm');
  ProgressAdd(10, medium, 2);
  const int labelWidth = w.Titles()[1]->width();
  ASSERT_GT(labelWidth, 271 - 32);
  const int screenWidth = w.screen()->availableGeometry().width();
  EXPECT_EQ(w.width(), std::min(labelWidth + 32, screenWidth));
  EXPECT_EQ(w.Bars()[0]->width(), w.width() - 32);
  EXPECT_EQ(w.Bars()[1]->width(), w.width() - 32);

  ProgressRemove(1);
  // A 1000-character title is wider than any screen here, so the width stops at the cap.
  ProgressAdd(10, QString(1000, u'W'), 2);
  EXPECT_EQ(w.width(), screenWidth);
  EXPECT_EQ(w.Bars()[1]->width(), screenWidth - 32);
  ProgressRemove(1);
  ProgressAdd(10, QStringLiteral("x"), 2);
  EXPECT_EQ(w.width(), screenWidth);  // never shrinks
}

// Pressing Cancel sets the flag and disables the button; the next ProgressAdd clears the flag and
// can replace the window title.
TEST_F(ProgressWindow, CancelIsSeenUntilTheNextAdd) {
  EXPECT_FALSE(ProgressCancelled());
  ProgressAdd(10, QStringLiteral("Generando"), 2, QStringLiteral("Por favor espere..."), true);
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Por favor espere..."));
  EXPECT_FALSE(ProgressCancelled());
  Window().CancelButton()->click();
  EXPECT_TRUE(ProgressCancelled());
  EXPECT_FALSE(Window().CancelButton()->isEnabled());
  ProgressAdd(10, QStringLiteral("Archivo"), 2, QStringLiteral("Otro título"));
  EXPECT_FALSE(ProgressCancelled());
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Otro título"));
  EXPECT_TRUE(Window().CancelButton()->isVisible());  // stays once shown
  ProgressRemove(0);
  // Removing the last level also leaves the flag clear.
  EXPECT_FALSE(ProgressCancelled());
}

// Focus is on the second field when the first level is added; it moves to the first field while
// the window is open, yet goes back to the second once level 0 is removed.
TEST_F(ProgressWindow, FocusGoesBackToTheControlThatHadIt) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* first = new QLineEdit(&form);
  auto* second = new QLineEdit(&form);
  layout->addWidget(first);
  layout->addWidget(second);
  form.show();
  QApplication::setActiveWindow(&form);
  second->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), second);

  ProgressAdd(10, QStringLiteral("Trabajando"), 3);
  ProgressAdd(10, QStringLiteral("Más"), 3);
  first->setFocus();
  QApplication::processEvents();
  ProgressRemove(1);
  // Removing an inner level keeps the window open.
  EXPECT_TRUE(ProgressWindowExists());
  ProgressRemove(0);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), second);
}

// Each call targets a level while no window exists; without debug mode the text only goes to
// today's log, ending in CRLF, and with debug mode it is also shown once as an error; none of the
// calls opens a window.
TEST_F(ProgressWindow, MisuseIsLoggedOrShownInDebugMode) {
  struct Case {
    const char* label;
    std::function<void()> call;
    QString text;
  } cases[] = {
      {"remove", [] { ProgressRemove(0); },
       QStringLiteral(
           "La forma frmProgress no esta asignada. se está intentando quitar un progress que no existe.")},
      {"inc", [] { ProgressInc(0, 1); },
       QStringLiteral("La forma frmProgress no esta asignada. se está intentando incrementar un progress que "
                      "no existe.")},
      {"set", [] { ProgressSet(0, 1); },
       QStringLiteral("La forma frmProgress no esta asignada. se está intentando asignar el progreso de un "
                      "progress que no existe.")},
      {"max", [] { ProgressSetMax(0, 1); },
       QStringLiteral("La forma frmProgress no esta asignada. se está intentando cambiar el maximo de un "
                      "progress que no existe.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Recorder().Clear();
    SetDebugMode(false);
    c.call();
    EXPECT_TRUE(Recorder().messages.empty());
    EXPECT_TRUE(TestEnv::TodaysLogText().contains(c.text + QStringLiteral("\r\n")));
    EXPECT_FALSE(ProgressWindowExists());

    SetDebugMode(true);
    c.call();
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(Recorder().messages[0].text, c.text);
  }
}

// Begin and End nest: the cursor stays busy until the count falls back to 0.
TEST_F(ProgressWindow, WaitCursorNestsAndStaysOffWhileTheWindowIsOpen) {
  BeginWaitCursor();
  BeginWaitCursor();
  EndWaitCursor();
  EXPECT_TRUE(Recorder().busyCursor);
  EndWaitCursor();
  EXPECT_FALSE(Recorder().busyCursor);
  EXPECT_EQ(WaitCursorDepth(), 0);

  // While the window is open, Begin is ignored entirely, and the End paired with it afterwards
  // leaves the depth at 0 rather than going below.
  ProgressAdd(1, QStringLiteral("x"));
  BeginWaitCursor();  // ignored: the window keeps the program responsive
  EXPECT_FALSE(Recorder().busyCursor);
  EXPECT_EQ(WaitCursorDepth(), 0);
  ProgressRemove(0);
  EndWaitCursor();
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_FALSE(Recorder().busyCursor);
}

TEST(QtInteraction, BusyCursorUsesTheOverrideCursor) {
  // Keeps the previous interaction and installs it again at the end, so the next tests get it
  // back.
  auto previous = InstallUserInteraction(std::make_unique<TQtInteraction>());
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  // With the Qt interaction the nesting works the same way through the application's override
  // cursor; an extra End leaves no override.
  BeginWaitCursor();
  BeginWaitCursor();
  EndWaitCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EndWaitCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EndWaitCursor();  // unbalanced end restores nothing more
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  InstallUserInteraction(std::move(previous));
}

TEST_F(ProgressWindow, ModalChildOfTheWindowThatStartedTheWork) {
  QWidget main;
  auto* layout = new QVBoxLayout(&main);
  auto* button = new QPushButton(QStringLiteral("No seleccionar ninguno"), &main);
  layout->addWidget(button);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  main.resize(600, 400);
  main.show();
  QApplication::setActiveWindow(&main);
  QApplication::processEvents();

  ProgressAdd(3, QStringLiteral("Generando clarigos ..."), 3, QStringLiteral("Por favor espere ..."), true);
  TMvkfrmProgress& w = Window();
  // The window takes the active main window as its owner, becomes its transient child and
  // application-modal, and is the active modal widget.
  EXPECT_EQ(w.OwnerWindowOf(), &main);
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_EQ(w.windowHandle()->transientParent(), main.windowHandle());  // stays above the main window
  EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), &w);
  // A click on the main window while the work runs does not reach it (sent through the window system,
  // as a person's click is).
  const QPoint onButton = button->mapTo(&main, button->rect().center());
  QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, onButton);
  EXPECT_EQ(clicks, 0);
  ProgressRemove(0);
  // Once the window is gone, the same click reaches the button.
  QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, onButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ProgressWindow, CaptionIsShownWhole) {
  const QString caption =
      QStringLiteral("Por favor espere mientras se revisa la base de datos de la cabina ...");
  ProgressAdd(1, QStringLiteral("x"), 1, caption);
  const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(caption);
  // The window must exceed the caption's text width by more than 64 pixels, and the bar still
  // fills the width less 32.
  EXPECT_GT(Window().width(), captionWidth + 64);
  EXPECT_EQ(Window().Bars()[0]->width(), Window().width() - 32);
}

// The window system's close and Esc do what "Cancelar" does when it shows; the window stays either way.
TEST_F(ProgressWindow, CloseAndEscapeCancelAndKeepTheWindow) {
  // With Cancel shown, closing and Esc count as one press of it (flag set, button disabled);
  // without Cancel they change nothing; in every case the window stays visible.
  const struct {
    const char* name;
    bool showCancel;
    std::function<void(TMvkfrmProgress&)> act;
  } cases[] = {
      {"cierre", true, [](TMvkfrmProgress& w) { w.close(); }},
      {"Esc", true, [](TMvkfrmProgress& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"cierre sin Cancelar", false, [](TMvkfrmProgress& w) { w.close(); }},
      {"Esc sin Cancelar", false, [](TMvkfrmProgress& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressAdd(5, QStringLiteral("Generando clarigos ..."), 3, QStringLiteral("Por favor espere ..."),
                c.showCancel);
    TMvkfrmProgress& w = Window();
    c.act(w);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ProgressCancelled(), c.showCancel);
    EXPECT_EQ(w.CancelButton()->isEnabled(), !c.showCancel);  // pressed once, as the button is
    ProgressRemove(0);
  }
}

TEST_F(ProgressWindow, MinimisingBringsItBack) {
  ProgressAdd(5, QStringLiteral("Generando clarigos ..."), 3, QStringLiteral("Por favor espere ..."), true);
  TMvkfrmProgress& w = Window();
  // Minimising is undone once events are processed, and it does not count as a cancel.
  w.setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(w.isMinimized());
  QApplication::processEvents();
  EXPECT_FALSE(w.isMinimized());
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ProgressCancelled());
}

// Work of unknown length shows a block that moves, never a bar that looks full.
TEST_F(ProgressWindow, ABarWithoutMaximumShowsAMovingBlock) {
  // Maximum 0 marks unknown length: bar 0 turns busy and hides its text, while level 1 has a
  // maximum and stays a normal bar.
  ProgressAdd(0, QStringLiteral("Cargando el reporte de XEABC ..."), 3,
              QStringLiteral("Por favor espere ..."), true);
  ProgressAdd(5, QStringLiteral("Cargando datos ..."), 3);
  TMvkfrmProgress& w = Window();
  EXPECT_TRUE(w.BarIsBusy(0));
  EXPECT_FALSE(w.BarIsBusy(1));
  EXPECT_FALSE(w.Bars()[0]->isTextVisible());
  const int before = w.BusyBlockLeft(0);
  // Each step moves the busy block, so after two steps its left edge differs from the earlier one.
  w.StepBusyBars();
  w.StepBusyBars();
  EXPECT_NE(w.BusyBlockLeft(0), before);
  const QImage shot = w.Bars()[0]->grab().toImage();
  const QColor navy(0, 0, 128);
  // Samples row 8, the middle of the 16-pixel bar: two pixels into the block it is navy, and three
  // pixels from the right edge it is not.
  EXPECT_EQ(shot.pixelColor(w.BusyBlockLeft(0) + 2, 8), navy);
  EXPECT_NE(shot.pixelColor(w.Bars()[0]->width() - 3, 8), navy) << "the rest of the bar is empty";
  // Setting a maximum later turns the busy mode off.
  ProgressSetMax(0, 10);
  EXPECT_FALSE(w.BarIsBusy(0));
}
