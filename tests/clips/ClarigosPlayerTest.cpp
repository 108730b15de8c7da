// The player dialogs under offscreen, on real recordings and with the real splitter: the limits of the
// "Grabar clarigo" window, the times taken from the play position, the checks before saving, a window
// that crosses midnight, the saved clip, and closing by itself at the end of playback only while the
// user has not worked with the dialog.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "AudioProbe.h"
#include "ClipsFixture.h"
#include "HourTone.h"
#include "ModalDriver.h"
#include "RecordingInteraction.h"
#include "Recordings.h"
#include "audio/MvkDXPlayer.h"
#include "audio/engine/AudioTypes.h"
#include "audio/gui/ClarigosPlayer.h"
#include "forms/gui/TimeField.h"
#include "support/FolderLock.h"

namespace {
const QString kStartAfterEnd = QStringLiteral("- La hora de inicio no puede ser mayor a la hora de fin.");

// 17 May 2024.
TDateTime May17(int hour, int minute, int second) {
  return TDateTime::FromDateTime(2024, 5, 17, hour, minute, second);
}

// An hourly recording of 3,600.7 s, loud in its last seconds (so that its cue is found at once).
QString HourRecording() { return MarkedRecording(3600.7, {{3590, 3600.7}}); }
}  // namespace

class ClarigosPlayerTest : public ClipsTest {
 protected:
  // The dialog as "Reproducir audio" fills it, on the no-sound device and not playing.
  std::unique_ptr<TFrmClarigosPlayer> Open(const QString& file, TDateTime start, long long startSecond) {
    auto form = std::make_unique<TFrmClarigosPlayer>();
    form->MvkDXPlayer()->SetAudioDeviceIndex(Audio::kNoSoundDevice);
    form->SetRecordingsRoot(root_);
    form->SetFileName(file);
    form->MvkAudioProgress()->SetTimeleftStyle(TMvkAudioProgress::tsShowPlayed);
    form->SetTimeleftOffset(start);
    form->SetStartSecond(startSecond);
    return form;
  }
};

TEST_F(ClarigosPlayerTest, DesignedForms) {
  TFrmAudioPlayer plain;
  EXPECT_EQ(plain.windowTitle(), "Audio player");
  EXPECT_EQ(plain.size(), QSize(392, 167));
  TFrmClarigosPlayer clip;
  EXPECT_EQ(clip.windowTitle(), "Reproducir clarigo ..");
  EXPECT_EQ(clip.size(), QSize(442, 284));
  EXPECT_EQ(clip.MvkAudioProgress()->geometry(), QRect(24, 31, 403, 44));
  EXPECT_EQ(clip.MvkAudioProgress()->VisibleElements(),
            TMvkAudioProgress::veTimeLeft | TMvkAudioProgress::veLevels);
  EXPECT_EQ(clip.lblHorarioLimite()->text(), "Entre x y y hora");
  EXPECT_EQ(clip.btnGenera()->text(), "Generar archivo");
  for (TFrmAudioPlayer* form : {&plain, static_cast<TFrmAudioPlayer*>(&clip)}) {
    form->show();
    EXPECT_FALSE(form->btnAceptar()->isVisible());
    EXPECT_EQ(form->btnCancelar()->text(), "&Cerrar");
    EXPECT_EQ(form->lblFileName()->text(), "Archivo:");
  }
  EXPECT_EQ(plain.btnCancelar()->x(), 300);
  EXPECT_EQ(clip.btnCancelar()->x(), 350);
}

TEST_F(ClarigosPlayerTest, LimitsAndLabelOfAnHourRecording) {
  const QString file = Place(HourRecording(), May17(14, 0, 0));
  const auto form = Open(file, May17(14, 0, 0), 754);
  EXPECT_EQ(form->lblFileName()->text(), "20240517_140000.m4a");
  EXPECT_EQ(form->lblFileName()->toolTip(), file);
  EXPECT_EQ(form->lblHorarioLimite()->text(), "Entre las 14:00:00 y las 15:00:00.");
  for (TTimeField* editor : {form->edTimeInicio(), form->edTimeFin()}) {
    EXPECT_EQ(editor->minimumTime(), QTime(14, 0, 0));
    EXPECT_EQ(editor->maximumTime(), QTime(15, 0, 0));
  }
  EXPECT_EQ(form->edTimeInicio()->time(), QTime(14, 12, 34));
  EXPECT_EQ(form->edTimeFin()->time(), QTime(15, 0, 0));
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 754, 0.001);
  EXPECT_EQ(form->StartMoment(), May17(14, 12, 34));
  EXPECT_EQ(form->EndMoment(), May17(15, 0, 0));
  // Nothing was touched by the user.
  EXPECT_FALSE(form->UserAction());
}

TEST_F(ClarigosPlayerTest, PositionButtonsTakeWholeSecondsDownAndUp) {
  const auto form = Open(Place(HourRecording(), May17(14, 0, 0)), May17(14, 0, 0), 0);
  struct Case {
    double position;
    QTime start, end;
  };
  for (const Case& c :
       {Case{125.4, QTime(14, 2, 5), QTime(14, 2, 6)}, Case{125.0, QTime(14, 2, 5), QTime(14, 2, 5)},
        Case{0.001, QTime(14, 0, 0), QTime(14, 0, 1)}}) {
    SCOPED_TRACE(c.position);
    form->MvkDXPlayer()->SetPosition(c.position);
    form->btnSetinicio()->click();
    form->btnSetFin()->click();
    EXPECT_EQ(form->edTimeInicio()->time(), c.start);
    EXPECT_EQ(form->edTimeFin()->time(), c.end);
  }
  EXPECT_TRUE(form->UserAction());
}

TEST_F(ClarigosPlayerTest, JumpButtonsMoveBackTenAndForwardThirtySeconds) {
  const auto form = Open(Place(HourRecording(), May17(14, 0, 0)), May17(14, 0, 0), 754);
  form->btnRegresar()->click();
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 744, 0.001);
  form->btnAdelantar()->click();
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 774, 0.001);
  form->MvkDXPlayer()->SetPosition(3590);
  form->btnAdelantar()->click();  // past the end: ignored
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 3590, 0.001);
}

TEST_F(ClarigosPlayerTest, EveryReasonNotToSaveIsListed) {
  const TRecordingWindow window{May17(14, 0, 0), 3600};
  struct Case {
    TDateTime start, end;
    QStringList errors;
  };
  const QString before = QStringLiteral("- La hora de inicio no puede ser menor a 14:00:00.");
  const QString after = QStringLiteral("- La hora de fin no puede ser mayor a 15:00:00.");
  const Case cases[] = {
      {May17(14, 20, 0), May17(14, 10, 0), {kStartAfterEnd}},
      {May17(14, 10, 0), May17(14, 10, 0), {kStartAfterEnd}},
      {May17(13, 59, 0), May17(14, 10, 0), {before}},
      {May17(14, 10, 0), May17(15, 0, 1), {after}},
      {May17(13, 59, 0), May17(15, 0, 1), {before, after}},
      {May17(13, 59, 0), May17(13, 58, 0), {before, kStartAfterEnd}},
      {May17(14, 0, 0), May17(15, 0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((FormatDateTime(QStringLiteral("hh:nn:ss"), c.start) + " - " +
                  FormatDateTime(QStringLiteral("hh:nn:ss"), c.end))
                     .toStdString());
    QStringList errors;
    EXPECT_EQ(CheckMarkedStretch(window, c.start, c.end, errors), c.errors.isEmpty());
    EXPECT_EQ(errors, c.errors);
  }
  // The editors' times stand for the moments nearest the window: 13:59 is before it, 14:10 inside.
  EXPECT_EQ(window.MomentOf(QTime(13, 59)), May17(13, 59, 0));
  EXPECT_EQ(window.MomentOf(QTime(14, 10)), May17(14, 10, 0));
  EXPECT_EQ(window.MomentOf(QTime(16, 0)), May17(16, 0, 0));
  EXPECT_EQ(MarkedClipName(May17(14, 12, 34), QStringLiteral("/x/2024 05/20240517_140000.m4a")),
            "20240517141234.m4a");
}

// The marks start at the item and its margin, kept within the recording; typed times still move them.
TEST_F(ClarigosPlayerTest, MarksStartAtTheItemWithinTheRecording) {
  const QString file = Place(HourRecording(), May17(14, 0, 0));
  struct Case {
    TDateTime itemStart, itemEnd;
    QTime start, end;
  } cases[] = {
      {May17(14, 12, 29), TDateTime::FromMilliseconds(Milliseconds(May17(14, 13, 9)) + 400),
       QTime(14, 12, 29), QTime(14, 13, 10)},
      {May17(13, 59, 55), May17(14, 0, 25), QTime(14, 0, 0), QTime(14, 0, 25)},
      {May17(14, 59, 40), May17(15, 0, 15), QTime(14, 59, 40), QTime(15, 0, 0)},
  };
  for (const Case& c : cases) {
    const auto form = Open(file, May17(14, 0, 0), 754);
    form->SetMarkedItem(c.itemStart, c.itemEnd);
    EXPECT_EQ(form->edTimeInicio()->time(), c.start);
    EXPECT_EQ(form->edTimeFin()->time(), c.end);
    EXPECT_FALSE(form->UserAction());
    form->edTimeFin()->setTime(QTime(14, 30));
    EXPECT_EQ(form->EndMoment(), May17(14, 30, 0));
  }
}

// One reason is one error box: no question, no list window.
TEST_F(ClarigosPlayerTest, RefusedStretchIsSaidInOneMessageAndWritesNothing) {
  const auto form = Open(Place(HourRecording(), May17(14, 0, 0)), May17(14, 0, 0), 0);
  for (const auto& [start, end] :
       {std::pair{QTime(14, 20), QTime(14, 10)}, std::pair{QTime(14, 10), QTime(14, 10)}}) {
    Recorder().Clear();
    form->edTimeInicio()->setTime(start);
    form->edTimeFin()->setTime(end);
    form->btnGenera()->click();
    EXPECT_TRUE(Recorder().questions.isEmpty());
    EXPECT_TRUE(Recorder().textLines.empty());
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(Recorder().messages[0].text, kStartAfterEnd.mid(2));
    EXPECT_TRUE(Recorder().saveFileRequests.empty());
  }
  EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
}

// Times are typed whole, with or without separators, and checked when the field is left: a refused one
// is said in one message and the field keeps its last time.
TEST_F(ClarigosPlayerTest, TypedTimesAreTakenWholeAndRefusedWithTheirReason) {
  const auto form = Open(Place(HourRecording(), May17(14, 0, 0)), May17(14, 0, 0), 754);
  form->show();
  TTimeField* fin = form->edTimeFin();
  struct Case {
    const char* typed;
    QTime kept;
    const char* refusal;  // the message's start, none when taken
  };
  for (const Case& c : {Case{"145000", QTime(14, 50), nullptr}, Case{"14:45:30", QTime(14, 45, 30), nullptr},
                        Case{"1455", QTime(14, 55), nullptr},
                        Case{"160000", QTime(14, 55),
                             "La hora 16:00:00 está fuera de lo que se puede elegir: debe estar entre las "
                             "14:00:00 y las 15:00:00; no se encuentra la grabación que sigue, \""},
                        Case{"14:5x", QTime(14, 55), "\"14:5x\" no es una hora."},
                        Case{"146000", QTime(14, 55), "La hora 146000 no existe"}}) {
    SCOPED_TRACE(c.typed);
    Recorder().Clear();
    fin->setFocus();
    fin->selectAll();
    QTest::keyClicks(fin, QString::fromUtf8(c.typed));
    QTest::keyClick(fin, Qt::Key_Return);
    EXPECT_EQ(fin->time(), c.kept);
    EXPECT_EQ(fin->text(), c.kept.toString(QStringLiteral("HH:mm:ss")));
    if (!c.refusal) {
      EXPECT_TRUE(Recorder().messages.empty());
      continue;
    }
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_TRUE(Recorder().messages[0].text.startsWith(QString::fromUtf8(c.refusal)))
        << Recorder().messages[0].text.toStdString();
  }
  EXPECT_EQ(form->EndMoment(), May17(14, 55, 0));
  EXPECT_TRUE(form->UserAction());

  // Typed and not yet left: "Generar archivo" checks it first and a refused time saves nothing.
  Recorder().Clear();
  fin->setText(QStringLiteral("99"));
  form->btnGenera()->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(QStringLiteral("La hora 99 no existe")));
  EXPECT_TRUE(Recorder().saveFileRequests.empty());
  EXPECT_EQ(fin->time(), QTime(14, 55));
}

TEST_F(ClarigosPlayerTest, SavedStretchIsExactlyTheChosenSeconds) {
  TurnVerificationOff();
  // The marker tone sounds from 12:40 to 12:50 into the hour.
  const QString file = Place(MarkedRecording(3600.7, {{760, 770}, {3590, 3600.7}}), May17(14, 0, 0));
  const auto form = Open(file, May17(14, 0, 0), 754);
  form->edTimeFin()->setTime(QTime(14, 13, 4));
  Recorder().Clear();
  const QString chosen = out_ + QStringLiteral("/prueba.m4a");
  Recorder().saveFileAnswers.push_back(chosen);
  form->btnGenera()->click();

  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  const auto& request = Recorder().saveFileRequests[0];
  EXPECT_EQ(request.caption, "Guardar clarigo como..");
  EXPECT_EQ(request.filter, "*.m4a");
  EXPECT_EQ(request.defaultSuffix, "m4a");
  EXPECT_EQ(request.proposedName, "20240517141234.m4a");
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Information);
  EXPECT_EQ(Recorder().messages[0].text, "El clarigo fué generado exitosamente.");
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList{"prueba.m4a"});
  // The saved clip is known to whoever checks it next.
  EXPECT_EQ(form->LastClip().clip, chosen);
  EXPECT_TRUE(form->LastClip().errors.isEmpty());
  const TDecoded decoded = DecodeWithEngine(chosen);
  ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
  EXPECT_EQ(decoded.Frames(), 30 * decoded.rate);
  const TAudioFacts facts = ProbeAudio(chosen);
  ASSERT_EQ(facts.loud.size(), 1u);
  EXPECT_NEAR(facts.loud[0].from, 6, 0.05);
  EXPECT_NEAR(facts.loud[0].to, 16, 0.05);
}

// A saved stretch is verified as a batch's clip is: one that holds long silence is kept and said.
TEST_F(ClarigosPlayerTest, SavedStretchThatFailsTheVerificationIsKeptAndSaid) {
  const QString file = Place(MarkedRecording(3600.7, {{760, 770}, {3590, 3600.7}}), May17(14, 0, 0));
  const auto form = Open(file, May17(14, 0, 0), 754);
  form->edTimeFin()->setTime(QTime(14, 13, 4));
  Recorder().Clear();
  const QString chosen = out_ + QStringLiteral("/prueba.m4a");
  Recorder().saveFileAnswers.push_back(chosen);
  form->btnGenera()->click();

  EXPECT_TRUE(QFileInfo(chosen).isFile()) << "the clip is what the logger holds and stays";
  ASSERT_EQ(Recorder().messages.size(), 1u) << "no success message, the reason alone";
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  ASSERT_EQ(form->LastClip().errors.size(), 1);
  EXPECT_EQ(Recorder().messages[0].text, form->LastClip().errors[0].mid(2));
  EXPECT_TRUE(form->LastClip().errors[0].contains(QStringLiteral("no pasó la verificación: silencio")))
      << form->LastClip().errors[0].toStdString();
}

// A clip is never written among the recordings, nor into a folder that another run is writing clips into.
TEST_F(ClarigosPlayerTest, ClipFolderThatCannotTakeTheClipIsRefused) {
  const QString file = Place(HourRecording(), May17(14, 0, 0));
  const auto form = Open(file, May17(14, 0, 0), 754);
  form->edTimeFin()->setTime(QTime(14, 13, 4));
  const QString locked = out_ + QStringLiteral("/ocupada");
  ASSERT_TRUE(QDir().mkpath(locked));
  TFolderLock otherRun(locked);
  ASSERT_TRUE(otherRun.Acquire(0));
  struct Case {
    QString clip;
    QString reason;
  };
  const Case cases[] = {
      {MonthPath(May17(14, 0, 0)) + QStringLiteral("/clarigo.m4a"), "dentro de la carpeta de grabaciones"},
      {locked + QStringLiteral("/clarigo.m4a"), "Otra generación de clarigos está escribiendo en la carpeta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip.toStdString());
    Recorder().Clear();
    Recorder().saveFileAnswers.push_back(c.clip);
    form->btnGenera()->click();
    EXPECT_TRUE(Recorder().textLines.empty());
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_TRUE(Recorder().messages[0].text.contains(c.reason)) << Recorder().messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.clip));
    EXPECT_FALSE(form->LastClip().Made());
    ASSERT_EQ(form->LastClip().errors.size(), 1);
    EXPECT_EQ(form->LastClip().errors[0].mid(2), Recorder().messages[0].text);
  }
}

TEST_F(ClarigosPlayerTest, WindowAcrossMidnightTakesTheEndOnTheNextDay) {
  TurnVerificationOff();
  // The last recording of 31 January and the first of 1 February, in their own month folders.
  const TDateTime last = TDateTime::FromDateTime(2024, 1, 31, 23, 59, 0);
  const TDateTime first = TDateTime::FromDateTime(2024, 2, 1, 0, 0, 0);
  const QString file = Place(MarkedRecording(60.4, {{40, 50}}), last);
  Place(MarkedRecording(60, {{0, 5}}), first);
  const auto form = Open(file, last, 30);
  // The first recording of the next day (and month) follows it.
  EXPECT_EQ(form->lblHorarioLimite()->text(), "Entre las 23:59:00 y las 00:01:00.");
  EXPECT_EQ(form->edTimeInicio()->time(), QTime(23, 59, 30));
  EXPECT_EQ(form->edTimeFin()->time(), QTime(0, 1, 0));
  EXPECT_EQ(form->EndMoment(), first.AddWholeSeconds(60));

  // One second after the next recording's end lies beyond both.
  form->edTimeFin()->setTime(QTime(0, 1, 1));
  Recorder().Clear();
  form->btnGenera()->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "La hora de fin no puede ser mayor a 00:01:00.");

  // Up to midnight the stretch is saved, from both recordings.
  form->edTimeFin()->setTime(QTime(0, 0, 0));
  Recorder().Clear();
  const QString chosen = out_ + QStringLiteral("/medianoche.m4a");
  Recorder().saveFileAnswers.push_back(chosen);
  form->btnGenera()->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "El clarigo fué generado exitosamente.");
  EXPECT_EQ(Recorder().saveFileRequests[0].proposedName, "20240131235930.m4a");
  const TDecoded decoded = DecodeWithEngine(chosen);
  ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
  EXPECT_EQ(decoded.Frames(), 30 * decoded.rate);
}

// Left alone, the dialog plays on into the recording that follows and closes at the end of that one.
TEST_F(ClarigosPlayerTest, LeftAloneItPlaysOnIntoTheFollowingRecordingAndClosesAtItsEnd) {
  const QString file = Place(MarkedRecording(2, {{0.5, 1.5}}), At(10, 0, 0));
  const QString next = Place(MarkedRecording(2, {{0.5, 1.5}}), At(10, 0, 2));
  const auto form = Open(file, At(10, 0, 0), 0);
  ASSERT_EQ(form->Following().recording.file, next);
  form->show();
  QSignalSpy stops(form->MvkDXPlayer(), &TMvkDXPlayer::OnStop);
  QSignalSpy finished(form.get(), &QDialog::finished);
  form->MvkDXPlayer()->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
  EXPECT_EQ(stops.count(), 2);
  EXPECT_TRUE(form->PlayingFollowing());
  EXPECT_EQ(form->MvkDXPlayer()->FileName(), next);
  EXPECT_FALSE(form->UserAction());
}

// The jumps go on into the next hour's recording and back into the opened one.
TEST_F(ClarigosPlayerTest, JumpsCrossTheHour) {
  const QString file = Place(MarkedRecording(60, {{50, 55}}), At(10, 59, 0));
  const QString next = Place(MarkedRecording(60, {{5, 8}}), At(11, 0, 0));
  const auto form = Open(file, At(10, 59, 0), 50);
  form->btnAdelantar()->click();  // 10:59:50 + 30 s
  EXPECT_TRUE(form->PlayingFollowing());
  EXPECT_EQ(form->MvkDXPlayer()->FileName(), next);
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 20, 0.001);
  EXPECT_EQ(form->TimeleftOffset(), At(11, 0, 0));
  form->btnSetinicio()->click();
  EXPECT_EQ(form->StartMoment(), At(11, 0, 20));
  form->MvkDXPlayer()->SetPosition(5);
  form->btnRegresar()->click();  // 11:00:05 - 10 s
  EXPECT_FALSE(form->PlayingFollowing());
  EXPECT_EQ(form->MvkDXPlayer()->FileName(), file);
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 55, 0.001);
  EXPECT_EQ(form->TimeleftOffset(), At(10, 59, 0));
  EXPECT_EQ(form->lblFileName()->text(), "20231116_105900.m4a");
  form->btnAdelantar()->click();  // 10:59:55 + 30 s
  EXPECT_TRUE(form->PlayingFollowing());
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 25, 0.001);
  form->MvkDXPlayer()->SetPosition(45);
  form->btnAdelantar()->click();  // 11:00:45 + 30 s lies past both recordings: ignored
  EXPECT_TRUE(form->PlayingFollowing());
  EXPECT_NEAR(form->MvkDXPlayer()->Position(), 45, 0.001);
}

// Without the next hour's recording the marks stay within the hour, and a time past it is refused with
// the recording that is missing, named as the opened one is and where it would lie.
TEST_F(ClarigosPlayerTest, MissingNextRecordingIsNamedWhenATimePastTheHourIsRefused) {
  const QString file = Place(MarkedRecording(60, {{50, 55}}), At(10, 59, 0), QStringLiteral("cabina"));
  const auto form = Open(file, At(10, 59, 0), 45);
  form->SetMarkedItem(At(10, 59, 42), At(11, 0, 18));
  EXPECT_FALSE(form->Following().Found());
  EXPECT_EQ(form->lblHorarioLimite()->text(), "Entre las 10:59:00 y las 11:00:00.");
  EXPECT_EQ(form->edTimeInicio()->time(), QTime(10, 59, 42));
  EXPECT_EQ(form->edTimeFin()->time(), QTime(11, 0, 0));
  const QString missing =
      QDir::toNativeSeparators(MonthPath(At(11, 0, 0)) + QStringLiteral("/cabina/20231116_110000.m4a"));
  form->show();
  TTimeField* fin = form->edTimeFin();
  Recorder().Clear();
  fin->setFocus();
  fin->selectAll();
  QTest::keyClicks(fin, QStringLiteral("110020"));
  QTest::keyClick(fin, Qt::Key_Return);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text,
            "La hora 11:00:20 está fuera de lo que se puede elegir: debe estar entre las 10:59:00 y las "
            "11:00:00; no se encuentra la grabación que sigue, \"" +
                missing + "\".");
  EXPECT_EQ(fin->time(), QTime(11, 0, 0));
  // The check before saving gives the same reason.
  QStringList errors;
  EXPECT_FALSE(CheckMarkedStretch(form->Window(), At(10, 59, 42), At(11, 0, 18), errors));
  EXPECT_EQ(errors, QStringList{"- La hora de fin no puede ser mayor a 11:00:00: no se encuentra la "
                                "grabación que sigue, \"" +
                                missing + "\"."});
}

// Plays a two-second recording from its start with the dialog shown, does what touch asks once playback
// runs, and waits for the end of playback; answers whether the dialog is still open afterwards.
class ClosingAtTheEnd : public ClipsTest, public testing::WithParamInterface<const char*> {};

TEST_P(ClosingAtTheEnd, OnlyWhileTheUserHasNotWorkedWithTheDialog) {
  const QString touch = QString::fromLatin1(GetParam());
  TFrmClarigosPlayer form;
  form.MvkDXPlayer()->SetAudioDeviceIndex(Audio::kNoSoundDevice);
  form.SetFileName(Place(MarkedRecording(2, {{0.5, 1.5}}), TDateTime::FromDateTime(2023, 11, 16, 10, 0, 0)));
  form.show();
  QSignalSpy stops(form.MvkDXPlayer(), &TMvkDXPlayer::OnStop);
  QSignalSpy finished(&form, &QDialog::finished);
  form.MvkDXPlayer()->Play();
  if (touch == "stop") {
    form.btnStop()->click();
    EXPECT_EQ(stops.count(), 1);
    stops.clear();
    form.btnPlay()->click();
  } else if (touch == "play") {
    form.btnPlay()->click();
  } else if (touch == "pause") {
    form.btnPause()->click();
    EXPECT_TRUE(form.MvkDXPlayer()->IsPaused());
    form.btnPause()->click();
  } else if (touch == "mark") {
    form.btnSetinicio()->click();
  } else if (touch == "type") {
    // A time being typed, not yet taken.
    form.edTimeFin()->setFocus();
    QTest::keyClicks(form.edTimeFin(), QStringLiteral("1"));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return stops.count() > 0; }, 30000));
  const bool untouched = touch == "none";
  EXPECT_EQ(form.UserAction(), !untouched);
  EXPECT_EQ(form.isVisible(), !untouched);
  EXPECT_EQ(finished.count(), untouched ? 1 : 0);
  if (untouched) {
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
}

INSTANTIATE_TEST_SUITE_P(Touches, ClosingAtTheEnd,
                         testing::Values("none", "play", "pause", "stop", "mark", "type"));

TEST_F(ClarigosPlayerTest, ExecutePlaysFromTheStartSecondAndFreesTheDialogWhenItClosesByItself) {
  const TDateTime start = TDateTime::FromDateTime(2023, 11, 16, 10, 0, 0);
  const QString file = Place(MarkedRecording(4, {{0.5, 3.5}}), start);
  QPointer<TFrmClarigosPlayer> shown;
  double positionAtShow = -1;
  // Should the dialog not close by itself, the driver closes it and the test fails.
  TModalDriver modal;
  modal.OnNext<TFrmClarigosPlayer>([&](TFrmClarigosPlayer& player) {
    shown = &player;
    positionAtShow = player.MvkDXPlayer()->Position();
    EXPECT_TRUE(player.MvkDXPlayer()->IsPlaying());
    EXPECT_EQ(player.RecordingsRoot(), root_);
    EXPECT_EQ(player.edTimeInicio()->time(), QTime(10, 0, 2));
  });
  const int result = TFrmAudioPlayer::Execute<TFrmClarigosPlayer>(
      file, Audio::kNoSoundDevice, start, TMvkAudioProgress::tsShowPlayed, 2,
      [this](TFrmClarigosPlayer& form) { form.SetRecordingsRoot(root_); });
  EXPECT_TRUE(modal.Ran());
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_GE(positionAtShow, 2.0);
  EXPECT_TRUE(shown.isNull());  // freed
}
