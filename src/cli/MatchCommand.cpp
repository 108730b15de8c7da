// "match CLIP REFERENCE" looks for a spot's audio file in a proof clip (or any recording) and prints the
// verdict, the score and where the spot starts in the clip. Exit 0 when it is there whole, 1 when it is
// not there or only partly, 2 when a file cannot be read.
#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "match/MatchSettings.h"

namespace {
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

int Match(const QStringList& args) {
  const TCliArgs a(args, {});
  if (a.Positionals().size() != 2)
    throw TCliUsageError(
        QStringLiteral("Indique el clarigo y el audio del anuncio: match CLARIGO REFERENCIA"));
  const QString clip = QDir::current().absoluteFilePath(a.Positionals().at(0));
  const QString referencePath = QDir::current().absoluteFilePath(a.Positionals().at(1));
  for (const QString& path : {clip, referencePath})
    if (!QFileInfo(path).isFile())
      throw TCliUsageError(QStringLiteral("No existe el archivo \"%1\".").arg(Shown(path)));
  QString error;
  const std::optional<TReferenceAudio> reference = ReadReference(referencePath, error);
  if (!reference)
    throw TCliUsageError(QStringLiteral("El audio del anuncio \"%1\" %2.").arg(Shown(referencePath), error));
  const std::optional<TMatchAudio> clipAudio = ReadMatchAudio(clip, error);
  if (!clipAudio) throw TCliUsageError(QStringLiteral("El clarigo \"%1\" %2.").arg(Shown(clip), error));
  const TAudioMatch match = MatchAudio(*reference, *clipAudio, ReadMatchSettings().threshold);
  QString line = QStringLiteral("%1: %2; puntuación %3")
                     .arg(Shown(clip), MatchVerdictName(match.verdict), QString::number(match.score, 'f', 2));
  if (match.startMs)
    line += QStringLiteral("; el anuncio empieza en el segundo %1 del clarigo")
                .arg(QString::number(*match.startMs / 1000.0, 'f', 3));
  CliOut(line + QStringLiteral(".\n"));
  return match.verdict == TMatchVerdict::Coincide ? kExitOk : kExitFailure;
}

const TCliCommandRegistration kMatch(
    QStringLiteral("match"),
    QStringLiteral(
        "match CLARIGO REFERENCIA   (busca el audio del anuncio en el clarigo: veredicto, puntuación "
        "y segundo en que empieza)"),
    Match);
}  // namespace
