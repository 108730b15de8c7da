#include "match/ReferenceLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString ForwardSlashes(QString path) { return path.replace(u'\\', u'/'); }

// The path as it is when it exists; otherwise each of its parts (after the local folder `base`, which
// must exist as given) matched to an entry of its folder ignoring letter case. Empty when none fits.
QString ExistingIgnoringCase(const QString& base, const QString& rest) {
  const QString exact = QDir(base).filePath(rest);
  if (QFileInfo::exists(exact)) return exact;
  QString at = base;
  for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
    const QStringList entries = QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
      return entry.compare(part, Qt::CaseInsensitive) == 0;
    });
    if (found == entries.end()) return {};
    at = QDir(at).filePath(*found);
  }
  return QFileInfo(at).isFile() ? at : QString();
}

// A key can name a file only when it holds nothing a file name or a name filter reads otherwise.
bool UsableKey(const QString& key) {
  static const QString kRefused = QStringLiteral("/\\*?[]");
  return !key.trimmed().isEmpty() &&
         std::none_of(key.begin(), key.end(), [](QChar c) { return kRefused.contains(c); });
}
}  // namespace

QStringList PathMapFromText(const QString& text) {
  QStringList entries;
  for (const QString& line : text.split(u'\n'))
    if (const QString entry = line.trimmed(); !entry.isEmpty()) entries << entry;
  return entries;
}

QString PathMapEntryError(const QString& entry) {
  const qsizetype eq = entry.indexOf(u'=');
  if (eq <= 0 || entry.mid(eq + 1).trimmed().isEmpty())
    return QStringLiteral(
               "La correspondencia de rutas \"%1\" no es válida: use \"RUTA_CABINA=CARPETA_LOCAL\".")
        .arg(entry);
  return {};
}

QString MappedBoothPath(const QStringList& pathMap, const QString& boothPath) {
  const QString path = ForwardSlashes(boothPath.trimmed());
  for (const QString& entry : pathMap) {
    if (!PathMapEntryError(entry).isEmpty()) continue;
    const qsizetype eq = entry.indexOf(u'=');
    const QString prefix = ForwardSlashes(entry.left(eq).trimmed());
    if (!path.startsWith(prefix, Qt::CaseInsensitive)) continue;
    return ExistingIgnoringCase(entry.mid(eq + 1).trimmed(), path.mid(prefix.size()));
  }
  return {};
}

QString FindReference(const TReferenceSources& sources, const QString& boothPath, const QString& key) {
  if (!boothPath.trimmed().isEmpty())
    if (const QString mapped = MappedBoothPath(sources.pathMap, boothPath); !mapped.isEmpty()) return mapped;
  if (sources.folder.isEmpty() || !UsableKey(key)) return {};
  const QDir folder(sources.folder);
  const QStringList files = folder.entryList({key.trimmed() + QStringLiteral(".*")}, QDir::Files, QDir::Name);
  return files.isEmpty() ? QString() : folder.filePath(files.first());
}
