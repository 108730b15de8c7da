/*
 * Prepares and restores the process-wide state clip tests share: debug mode, a command switch
 * pointing MP4BOXEXEPATH at the real splitter, the cached Mp4Box settings and the recorder, plus
 * fresh recordings and output folders. Helpers place recordings by start moment.
 */
#include "ClipsFixture.h"

#include <QFile>
#include <cmath>

#include "RecordingInteraction.h"
#include "Recordings.h"
#include "TestEnv.h"
#include "clips/ClipPaths.h"
#include "clips/Mp4BoxSettings.h"
#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

void ClipsTest::SetUp() {
  SetDebugMode(false);
  // Cleared so the next read takes the switch set below.
  ResetMp4BoxSettingsCache();
  SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + QStringLiteral(CLARIGOS_SPLIT_EXE)});
  Recorder().Clear();
  root_ = TestEnv::NewTempFolder(QStringLiteral("grabaciones al aire"));
  out_ = TestEnv::NewTempFolder(QStringLiteral("clarigos"));
}

void ClipsTest::TurnVerificationOff() {
  ASSERT_TRUE(TIniFile(GetIniFileName())
                  .WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("VerificarClarigos"), 0));
}

void ClipsTest::TearDown() {
  // Removes the INI so a TurnVerificationOff does not reach later tests.
  QFile::remove(GetIniFileName());
  SetCmdParameters({});
  ResetMp4BoxSettingsCache();
  SetDebugMode(false);
}

QString ClipsTest::MonthPath(TDateTime moment) const { return MonthFolder(root_, moment); }

QString ClipsTest::Place(const QString& recording, TDateTime start, const QString& sub) const {
  const QString folder = MonthPath(start) + (sub.isEmpty() ? QString() : u'/' + sub);
  return PlaceRecording(recording, folder, FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), start) + ".m4a");
}

TDateTime ClipsTest::At(int hour, int minute, double second, int day, int month, int year) {
  // 12.3456 s splits into 12 s and 346 ms, rounded.
  const int whole = static_cast<int>(std::floor(second));
  return TDateTime::FromDateTime(year, month, day, hour, minute, whole,
                                 static_cast<int>(std::lround((second - whole) * 1000)));
}
