// The bash completion of clarigos-cli, sourced into a real bash and asked as bash asks it while typing:
// commands, each command's options (read from the program's own usage), the values some options take,
// and the names of the stations of the home folder given with --home.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "CliFixture.h"

namespace {
// The completion script is taken from the source tree, so the test exercises the script that is
// built into this checkout.
const QString kCompletion = QStringLiteral(CLARIGOS_SOURCE_DIR "/data/completion/clarigos-cli");

// What the completion offers for the words typed so far, the last one being completed.
QStringList Offered(const QStringList& words) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The built program's folder goes first on PATH, so any clarigos-cli that the completion runs is
  // this build and not an installed one.
  env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(CLARIGOS_CLI_EXE)).absolutePath() + u':' +
                                         env.value(QStringLiteral("PATH")));
  // $1 is the completion file. After shift, the remaining arguments are the typed words,
  // COMP_CWORD points at the last one, and each reply is printed on its own line. For example, the
  // words {clarigos-cli, st} give two COMP_WORDS and COMP_CWORD 1.
  QString script = QStringLiteral(
      "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
      "_clarigos_cli; printf '%s\\n' \"${COMPREPLY[@]}\"");
  QProcess bash;
  bash.setProcessEnvironment(env);
  bash.start(QStringLiteral("bash"),
             QStringList{QStringLiteral("-c"), script, QStringLiteral("bash"), kCompletion} + words);
  // A bash that does not finish returns a single marker entry that no expected list contains, so
  // that case fails instead of hanging the test.
  if (!bash.waitForFinished(60000)) return {QStringLiteral("(bash no terminó)")};
  QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // Empty lines are dropped and the replies sorted, so an empty reply gives an empty list and the
  // order the completion uses does not matter.
  offered.sort();
  return offered;
}
}  // namespace

class CompletionTest : public CliTest {};

TEST_F(CompletionTest, OffersCommandsOptionsValuesAndStationNames) {
  // Three stations are added, two of which share the prefix "Radio", so the prefix case is
  // expected to offer only those two.
  AddDaletStation(QStringLiteral("Radio Norte"), QString(), QString());
  AddDaletStation(QStringLiteral("Radio Sur"), QString(), QString());
  AddDaletStation(QStringLiteral("Otra"), QString(), QString());
  const QString cli = QStringLiteral("clarigos-cli");
  // Station names are read from the home given with --home, so the cases that complete station
  // names type it first.
  const QStringList home{QStringLiteral("--home"), home_};
  struct TCase {
    QStringList words;
    QStringList offered;  // sorted
  };
  // An empty last word asks for every choice at that point. Names with a space are expected back
  // with the space escaped by a backslash, so that bash inserts them as one word.
  const std::vector<TCase> cases{
      {{cli, QStringLiteral("gen")}, {QStringLiteral("generate")}},
      {{cli, QStringLiteral("st")}, {QStringLiteral("station"), QStringLiteral("stations")}},
      {{cli, QStringLiteral("--")},
       {QStringLiteral("--debug"), QStringLiteral("--help"), QStringLiteral("--home"),
        QStringLiteral("--version")}},
      {{cli, QStringLiteral("generate"), QStringLiteral("--al")}, {QStringLiteral("--all-stations")}},
      {{cli, QStringLiteral("generate"), QStringLiteral("--cer")},
       {QStringLiteral("--certificate"), QStringLiteral("--certificates")}},
      {{cli, QStringLiteral("list"), QStringLiteral("--f")},
       {QStringLiteral("--format"), QStringLiteral("--from")}},
      {{cli, QStringLiteral("generate"), QStringLiteral("--from"), QStringLiteral("")},
       {QStringLiteral("ayer"), QStringLiteral("hoy")}},
      {{cli, QStringLiteral("list"), QStringLiteral("--kinds"), QStringLiteral("comerciales,lo")},
       {QStringLiteral("comerciales,locuciones")}},
      {{cli, QStringLiteral("station"), QStringLiteral("")},
       {QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("set")}},
      {home + QStringList{QStringLiteral("generate"), QStringLiteral("--station"), QStringLiteral("Radio")},
       {QStringLiteral("Radio\\ Norte"), QStringLiteral("Radio\\ Sur")}},
      {home + QStringList{QStringLiteral("list"), QStringLiteral("--station"), QStringLiteral("")},
       {QStringLiteral("Otra"), QStringLiteral("Radio\\ Norte"), QStringLiteral("Radio\\ Sur")}},
  };
  for (const TCase& c : cases) {
    QStringList words = c.words;
    // Cases that begin with --home get the program name put in front, so every word list starts
    // with clarigos-cli, as bash's COMP_WORDS does.
    if (words.first() != cli) words.prepend(cli);
    SCOPED_TRACE(words.join(u' ').toStdString());
    EXPECT_EQ(Offered(words), c.offered);
  }
}
