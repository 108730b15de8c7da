// The check of a clip after its cut, on files made with ffmpeg: each verdict with what it measured, and
// the INI settings that turn the check off or move the silence threshold.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ProofRecordings.h"
#include "TestEnv.h"
#include "proof/ClipVerification.h"
#include "proof/VerificationSettings.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
// One row of the verdict table: a label for the trace, the recording to check, what the clip was
// asked to hold, the verdict expected, and a piece of text the detail must contain.
struct TVerdictCase {
  const char* what;
  QString file;
  TClipExpectation expected;
  TVerdict verdict;
  QString detail;  // a part of the detail
};

// A copy of a recording whose audio data is overwritten with noise over a stretch of its bytes.
QString Damaged(const QString& recording, const QString& folder) {
  const QString copy = QDir(folder).filePath(QStringLiteral("damaged.m4a"));
  QFile::copy(recording, copy);
  QFile file(copy);
  // Write permission is added so the noise can be written into the copy.
  file.setPermissions(file.permissions() | QFile::WriteOwner);
  file.open(QIODevice::ReadWrite);
  const QByteArray bytes = file.readAll();
  // The search moves past the "mdat" tag. The noise then goes halfway through the rest of the
  // file, so the file still opens and the verdict names damaged audio packets rather than "no se
  // puede abrir".
  const qsizetype data = bytes.indexOf("mdat") + 4;
  QByteArray noise(4000, '\0');
  // The pattern is computed from the index alone, so every run damages the file with the same 4000
  // bytes.
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  file.seek(data + (bytes.size() - data) / 2);
  file.write(noise);
  return copy;
}

// Plain text under an .m4a name: the case of a file that does not open as audio at all.
QString TextFile(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("no-es-audio.m4a"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("esto no es audio\n");
  return path;
}
}  // namespace

TEST(ClipVerification, EachRecordingGetsItsVerdict) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("verificacion"));
  // Most cases ask {20000, 5000, 10000}: a 20 s clip with the item from second 5 to second 15. So
  // a dropout at 1–4 s lies in the margin and passes, one at 8–11 s is inside, and cuts at 5.5 s
  // and 14.2 s fall in the item's first and last second, where no cut is judged. With {20000,
  // -2000, 23000} the item runs from 2 s before the clip to second 21, so 2 s are missing at the
  // start and 1 s at the end.
  const TVerdictCase cases[] = {
      {"clean tone",
       ToneRecording(20),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s; el spot tiene un nivel de -9."},
      {"silent logger",
       SilentRecording(20),
       {20000, 5000, 10000},
       TVerdict::Silent,
       "el spot no tiene señal"},
      {"dropout of 3 s inside the item",
       DropoutRecording(20, 8, 11),
       {20000, 5000, 10000},
       TVerdict::Silent,
       "por debajo de -70.0 dBFS desde el segundo 8"},
      {"dropout in the margin only",
       DropoutRecording(20, 1, 4),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s"},
      {"a dropout shorter than 2 s: not silence, a cut",
       DropoutRecording(20, 8, 9.5),
       {20000, 5000, 10000},
       TVerdict::Dropout,
       "s de silencio digital (por debajo de -90.0 dBFS) desde el segundo 8.0"},
      {"shorter than asked",
       ToneRecording(20),
       {30000, 5000, 10000},
       TVerdict::Short,
       "dura 20.00 s y se pidieron 30.00 s"},
      {"data lost at the end",
       TruncatedRecording(20, 0.6, folder),
       {20000, 5000, 10000},
       TVerdict::Short,
       "y se pidieron 20.00 s; el archivo termina a medias"},
      {"damaged audio data",
       Damaged(ToneRecording(20), folder),
       {20000, 5000, 10000},
       TVerdict::Unreadable,
       "paquetes de audio dañados"},
      {"not audio at all", TextFile(folder), {20000, 5000, 10000}, TVerdict::Unreadable, "no se puede abrir"},
      {"a cut of 20 ms of digital silence inside the item",
       CutRecording(20, 10, 10.02),
       {20000, 5000, 10000},
       TVerdict::Dropout,
       "0.020 s de silencio digital (por debajo de -90.0 dBFS) desde el segundo 10.00 del clarigo"},
      {"two cuts: the first is named",
       LosslessTone("(1-between(t,8,8.05))*(1-between(t,11,11.02))", 20),
       {20000, 5000, 10000},
       TVerdict::Dropout,
       "0.050 s de silencio digital (por debajo de -90.0 dBFS) desde el segundo 8.00 del clarigo; 2 cortes "
       "en "
       "total"},
      {"a cut within the item's first second, where the log cannot tell items apart",
       CutRecording(20, 5.5, 5.6),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s"},
      {"a cut within the item's last second",
       CutRecording(20, 14.2, 14.3),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s"},
      {"digital silence after a fade, not after sound",
       LosslessTone("(1-0.9995*between(t,10,10.1))*(1-between(t,10.1,10.4))", 20),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s"},
      {"digital silence followed by a fade-in",
       LosslessTone("(1-between(t,10,10.3))*(1-0.9995*between(t,10.3,10.4))", 20),
       {20000, 5000, 10000},
       TVerdict::Ok,
       "dura 20.00 s"},
      {"a window that starts 2 s into the item and ends 1 s before its end",
       ToneRecording(20),
       {20000, -2000, 23000},
       TVerdict::Incomplete,
       "al clarigo le faltan 3.00 s del spot: los primeros 2.00 s y los últimos 1.00 s"},
      {"a tone below a raised threshold",
       ToneRecording(20),
       {20000, 5000, 10000, -6},
       TVerdict::Silent,
       "dBFS, por debajo de -6.0 dBFS"},
  };
  // Verdicts are compared by name so a failure prints readable words. The detail only has to
  // contain the expected piece, which leaves the rest of its wording free.
  for (const TVerdictCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TVerification verificacion = VerifyClip(c.file, c.expected);
    EXPECT_EQ(VerdictName(verificacion.verdict), VerdictName(c.verdict));
    EXPECT_TRUE(verificacion.detail.contains(c.detail)) << verificacion.detail.toStdString();
  }
}

// The failure line quotes the path, then gives the verdict's name, then the detail in parentheses.
TEST(ClipVerification, AFailedClipGetsOneLineWithItsVerdict) {
  EXPECT_EQ(VerificationFailure(QStringLiteral("/clarigos/Norte_20231116_101530.m4a"),
                                {TVerdict::Short, QStringLiteral("dura 20.00 s y se pidieron 30.00 s")}),
            QStringLiteral(
                "El clarigo \"/clarigos/Norte_20231116_101530.m4a\" no pasó la verificación: corto (dura "
                "20.00 s y se pidieron 30.00 s)"));
  // The two lists match index by index. Every one of the six verdicts must convert to its name and
  // back.
  const QStringList names{"ok", "silencio", "corto", "ilegible", "incompleto", "corte"};
  const TVerdict verdicts[] = {TVerdict::Ok,         TVerdict::Silent,     TVerdict::Short,
                               TVerdict::Unreadable, TVerdict::Incomplete, TVerdict::Dropout};
  for (size_t i = 0; i < std::size(verdicts); ++i) {
    EXPECT_EQ(VerdictName(verdicts[i]), names[qsizetype(i)]);
    EXPECT_EQ(VerdictFromName(names[qsizetype(i)]), verdicts[i]);
  }
  // Names are matched exactly, so upper-case "OK" is not a verdict name.
  EXPECT_FALSE(VerdictFromName(QStringLiteral("OK")));
}

TEST(ClipVerification, TheIniTurnsItOffAndMovesTheThreshold) {
  // An empty file gives the defaults, enabled at -50 dB. Section and key names match in any letter
  // case, with spaces allowed around "=". A threshold that is not a number, or a positive one like
  // 10, leaves -50.
  struct Case {
    QByteArray ini;
    bool enabled;
    double threshold;
  } cases[] = {
      {"", true, -50},
      {"[CONFIG]\nVerificarClarigos=0\n", false, -50},
      {"[config]\nverificarclarigos = 1\numbralsilenciodb=-40.5\n", true, -40.5},
      {"[CONFIG]\nUmbralSilencioDb=bajo\n", true, -50},
      {"[CONFIG]\nUmbralSilencioDb=10\n", true, -50},
  };
  // Each case replaces the whole INI file before the settings are read. The file is removed at the
  // end so later tests find no INI.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    QFile ini(GetIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(c.ini);
    ini.close();
    const TVerificationSettings settings = ReadVerificationSettings();
    EXPECT_EQ(settings.enabled, c.enabled);
    EXPECT_DOUBLE_EQ(settings.silenceThresholdDb, c.threshold);
  }
  QFile::remove(GetIniFileName());
}
