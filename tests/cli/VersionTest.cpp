// --version on the three programs (the four-part version, exit 0, nothing else done: the desktop program
// opens no window and needs no display) and the usage that --help prints.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ProgramInfo.h"

namespace {
// The same shape as the CLI fixture's result, kept here because these tests run without that
// fixture.
struct TOutput {
  int code = -1;
  QString out;
  QString err;
};

// Runs a program with no display of any kind and a home that must stay untouched.
TOutput RunWithoutDisplay(const QString& program, const QStringList& args, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // All three display variables are removed, so the program gets no display settings of any kind.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  // CLARIGOS_HOME points at an empty temporary folder, which the test checks afterwards to confirm
  // nothing was written there.
  env.insert(QStringLiteral("CLARIGOS_HOME"), home);
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  TOutput output;
  // A program that fails to start or runs past one minute is killed and waited for, leaving code
  // -1 and empty output.
  if (!process.waitForStarted() || !process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return output;
  }
  output.out = QString::fromUtf8(process.readAllStandardOutput());
  output.err = QString::fromUtf8(process.readAllStandardError());
  // A crash gives -1 instead of the reported exit code.
  output.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return output;
}
}  // namespace

TEST(VersionTest, EveryProgramPrintsItsFourPartVersionWithoutDoingAnythingElse) {
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                  .match(GetProgramVersion())
                  .hasMatch());
  // QTemporaryDir removes the folder when it goes out of scope at the end of the test.
  const QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  std::vector<std::pair<QString, QString>> programs{
      {QStringLiteral(CLARIGOS_CLI_EXE), QStringLiteral("clarigos-cli")},
      {QStringLiteral(CLARIGOS_SPLIT_EXE), QStringLiteral("clarigos-split")}};
#ifdef CLARIGOS_EXE
  // The desktop program is checked only when its path macro is defined in the build.
  programs.emplace_back(QStringLiteral(CLARIGOS_EXE), QStringLiteral("clarigos"));
#endif
  for (const auto& [program, name] : programs) {
    SCOPED_TRACE(name.toStdString());
    const TOutput output = RunWithoutDisplay(program, {QStringLiteral("--version")}, home.path());
    EXPECT_EQ(output.code, 0) << output.err.toStdString();
    EXPECT_EQ(output.out, name + u' ' + GetProgramVersion() + u'\n');
    EXPECT_EQ(output.err, QString());
  }
  // Nothing was made in the home folder: no Config.db, no INI, no log.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

TEST(VersionTest, HelpShowsTheUsage) {
  const QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  struct TCase {
    QString program;
    QStringList args;
    QStringList shows;
  };
  // Each case lists fragments that must appear somewhere in standard output, not the whole usage
  // text.
  const std::vector<TCase> cases{
      {QStringLiteral(CLARIGOS_SPLIT_EXE),
       {QStringLiteral("--help")},
       {QStringLiteral("clarigos-split -cat ÚLTIMO PRIMERO -out UNIDO"),
        QStringLiteral("clarigos-split -splitx INICIO:FIN ORIGEN -out DESTINO [-tmp CARPETA]"),
        QStringLiteral("clarigos-split -serve"), QStringLiteral("todo el audio HE-AAC, que sale como"),
        QStringLiteral("man clarigos-split")}},
      {QStringLiteral(CLARIGOS_CLI_EXE),
       {QStringLiteral("--help")},
       {QStringLiteral("clarigos-cli --help | --version"),
        QStringLiteral("  generate --station NOMBRE|ID | --all-stations"),
        QStringLiteral("  verify MANIFIESTO|CARPETA")}},
      {QStringLiteral(CLARIGOS_CLI_EXE),
       {QStringLiteral("generate"), QStringLiteral("--help")},
       {QStringLiteral(
            "Uso: clarigos-cli [--home CARPETA] [--debug] generate --station NOMBRE|ID | --all-stations"),
        QStringLiteral("[--summary ARCHIVO.json]"), QStringLiteral("(FECHA: AAAA-MM-DD, hoy, ayer o -N")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TOutput output = RunWithoutDisplay(c.program, c.args, home.path());
    EXPECT_EQ(output.code, 0) << output.err.toStdString();
    // Each fragment is checked on its own, so a failure prints the full output for the one
    // fragment that was not found.
    for (const QString& text : c.shows) EXPECT_TRUE(output.out.contains(text)) << output.out.toStdString();
  }
}
