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
struct TVerdictCase {
  const char* what;
  QString file;
  TClipExpectation expected;
  TVeredicto veredicto;
  QString detail;  // a part of the detail
};

// A copy of a recording whose audio data is overwritten with noise over a stretch of its bytes.
QString Damaged(const QString& recording, const QString& folder) {
  const QString copy = QDir(folder).filePath(QStringLiteral("damaged.m4a"));
  QFile::copy(recording, copy);
  QFile file(copy);
  file.setPermissions(file.permissions() | QFile::WriteOwner);
  file.open(QIODevice::ReadWrite);
  const QByteArray bytes = file.readAll();
  const qsizetype data = bytes.indexOf("mdat") + 4;
  QByteArray noise(4000, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  file.seek(data + (bytes.size() - data) / 2);
  file.write(noise);
  return copy;
}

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
  const TVerdictCase cases[] = {
      {"clean tone",
       ToneRecording(20),
       {20000, 5000, 10000},
       TVeredicto::Ok,
       "dura 20.00 s; el spot tiene un nivel de -9."},
      {"silent logger",
       SilentRecording(20),
       {20000, 5000, 10000},
       TVeredicto::Silencio,
       "el spot no tiene señal"},
      {"dropout of 3 s inside the item",
       DropoutRecording(20, 8, 11),
       {20000, 5000, 10000},
       TVeredicto::Silencio,
       "por debajo de -70.0 dBFS desde el segundo 8"},
      {"dropout in the margin only",
       DropoutRecording(20, 1, 4),
       {20000, 5000, 10000},
       TVeredicto::Ok,
       "dura 20.00 s"},
      {"a dropout shorter than 2 s",
       DropoutRecording(20, 8, 9.5),
       {20000, 5000, 10000},
       TVeredicto::Ok,
       "dura 20.00 s"},
      {"shorter than asked",
       ToneRecording(20),
       {30000, 5000, 10000},
       TVeredicto::Corto,
       "dura 20.00 s y se pidieron 30.00 s"},
      {"data lost at the end",
       TruncatedRecording(20, 0.6, folder),
       {20000, 5000, 10000},
       TVeredicto::Corto,
       "y se pidieron 20.00 s; el archivo termina a medias"},
      {"damaged audio data",
       Damaged(ToneRecording(20), folder),
       {20000, 5000, 10000},
       TVeredicto::Ilegible,
       "paquetes de audio dañados"},
      {"not audio at all", TextFile(folder), {20000, 5000, 10000}, TVeredicto::Ilegible, "no se puede abrir"},
      {"a tone below a raised threshold",
       ToneRecording(20),
       {20000, 5000, 10000, -6},
       TVeredicto::Silencio,
       "dBFS, por debajo de -6.0 dBFS"},
  };
  for (const TVerdictCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TVerificacion verificacion = VerificarClarigo(c.file, c.expected);
    EXPECT_EQ(NombreVeredicto(verificacion.veredicto), NombreVeredicto(c.veredicto));
    EXPECT_TRUE(verificacion.detalle.contains(c.detail)) << verificacion.detalle.toStdString();
  }
}

TEST(ClipVerification, AFailedClipGetsOneLineWithItsVerdict) {
  EXPECT_EQ(FalloDeVerificacion(QStringLiteral("/clarigos/Norte_20231116_101530.m4a"),
                                {TVeredicto::Corto, QStringLiteral("dura 20.00 s y se pidieron 30.00 s")}),
            QStringLiteral(
                "El clarigo \"/clarigos/Norte_20231116_101530.m4a\" no pasó la verificación: corto (dura "
                "20.00 s y se pidieron 30.00 s)"));
  for (const TVeredicto veredicto :
       {TVeredicto::Ok, TVeredicto::Silencio, TVeredicto::Corto, TVeredicto::Ilegible})
    EXPECT_EQ(VeredictoDeNombre(NombreVeredicto(veredicto)), veredicto);
  EXPECT_FALSE(VeredictoDeNombre(QStringLiteral("OK")));
}

TEST(ClipVerification, TheIniTurnsItOffAndMovesTheThreshold) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    QFile ini(GetIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(c.ini);
    ini.close();
    const TVerificationSettings settings = LeerVerificacion();
    EXPECT_EQ(settings.enabled, c.enabled);
    EXPECT_DOUBLE_EQ(settings.silenceThresholdDb, c.threshold);
  }
  QFile::remove(GetIniFileName());
}
