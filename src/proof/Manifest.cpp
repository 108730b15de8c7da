/*
 * Writes a batch's record of clips as indented JSON and reads it back with checks. ManifestJson
 * and ClipJson build the document, storing clip files relative to the manifest's folder and
 * moments as 23-character local text. WriteManifest writes those bytes, either new or replacing,
 * and returns their SHA-256. ReadManifest bounds the read and hands the bytes to ParseManifest.
 * ParseManifest checks format and version, requires at least one clip, and rejects the whole
 * manifest at the first clip that lacks a field, names an unknown verdict or points outside the
 * folder.
 */
#include "proof/Manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "support/RegularFile.h"
#include "support/SafeReplace.h"

namespace {
// ParseManifest rejects any document whose format name and version are not exactly this pair.
const QString kFormat = QStringLiteral("manifiesto de clarigos");
constexpr int kFormatVersion = 1;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Stamp put into new manifest names: the generation time down to the second, with no separators
// inside date or time.
const QString kFileStampFormat = QStringLiteral("yyyyMMdd_HHmmss");

// Moments of the log as the log has them (local wall-clock time), to the millisecond.
QString MomentText(TDateTime moment) {
  // The text is always 23 characters: date, 'T', then time with milliseconds, which is the shape
  // MomentOf insists on.
  return FormatDateTime(QStringLiteral("yyyy-mm-dd'T'hh:nn:ss.zzz"), moment);
}

std::optional<TDateTime> MomentOf(const QJsonValue& value) {
  const QString text = value.toString();
  const QDate date = QDate::fromString(text.left(10), kDateFormat);
  const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
  // The length test runs first, so text[10] is only read when the text has 23 characters; a
  // non-string value reads as empty text and gives no moment.
  if (text.size() != 23 || text[10] != u'T' || !date.isValid() || !time.isValid()) return std::nullopt;
  // The day's first millisecond plus the milliseconds since midnight rebuilds the moment.
  return TDateTime::FromMilliseconds(
      Milliseconds(TDateTime::FromDate(date.year(), date.month(), date.day())) + time.msecsSinceStartOfDay());
}

QJsonObject MatchJson(const TClipMatch& match) {
  // The score is rounded to three decimals (0.87654 becomes 0.877); an absent airedAt or offset is
  // written as JSON null.
  return {
      {QStringLiteral("verdict"), MatchVerdictName(match.verdict)},
      {QStringLiteral("score"), std::round(match.score * 1000) / 1000},
      {QStringLiteral("airedAt"), match.airedAt ? QJsonValue(MomentText(*match.airedAt)) : QJsonValue()},
      {QStringLiteral("offsetSeconds"),
       match.offsetSeconds ? QJsonValue(*match.offsetSeconds) : QJsonValue()},
      {QStringLiteral("reference"), match.reference},
      {QStringLiteral("referenceSha256"), match.referenceSha256},
      {QStringLiteral("detail"), match.detail},
      {QStringLiteral("followedAir"), match.followedAir},
  };
}

// A clip's match read back; false with the reason when its verdict is unknown.
bool MatchFromJson(const QJsonObject& json, TClipMatch& match, QString& reason) {
  const QString name = json.value(QStringLiteral("verdict")).toString();
  const std::optional<TMatchVerdict> verdict = MatchVerdictFromName(name);
  // An unknown verdict fails the clip, and with it the whole manifest.
  if (!verdict) {
    reason = QStringLiteral("veredicto de coincidencia desconocido \"%1\"").arg(name);
    return false;
  }
  match.verdict = *verdict;
  match.score = json.value(QStringLiteral("score")).toDouble();
  match.airedAt = MomentOf(json.value(QStringLiteral("airedAt")));
  const QJsonValue offset = json.value(QStringLiteral("offsetSeconds"));
  // The offset is set only when stored as a number, so a null leaves it empty.
  if (offset.isDouble()) match.offsetSeconds = offset.toDouble();
  match.reference = json.value(QStringLiteral("reference")).toString();
  match.referenceSha256 = json.value(QStringLiteral("referenceSha256")).toString();
  match.detail = json.value(QStringLiteral("detail")).toString();
  match.followedAir = json.value(QStringLiteral("followedAir")).toBool();
  return true;
}

QJsonObject ClipJson(const TManifestClip& clip, const QDir& folder) {
  // The file is stored relative to the manifest's folder, so the folder can be moved with its
  // clips.
  QJsonObject json{
      {QStringLiteral("archivo"), folder.relativeFilePath(clip.file)},
      {QStringLiteral("bytes"), clip.bytes},
      {QStringLiteral("sha256"), clip.sha256},
      {QStringLiteral("clave"), clip.key},
      {QStringLiteral("titulo"), clip.title},
      {QStringLiteral("descripcion"), clip.description},
      {QStringLiteral("tipoAudio"), clip.audioKind},
      {QStringLiteral("inicioAire"), MomentText(clip.airedStart)},
      {QStringLiteral("duracionAireMs"), clip.airedLengthMs},
      {QStringLiteral("inicioClarigo"), MomentText(clip.clipStart)},
      {QStringLiteral("duracionClarigoMs"), clip.clipLengthMs},
      {QStringLiteral("grabaciones"), QJsonArray::fromStringList(clip.recordings)},
      {QStringLiteral("avisos"), QJsonArray::fromStringList(clip.warnings)},
      {QStringLiteral("notas"), QJsonArray::fromStringList(clip.notes)},
  };
  // Without a verification, veredicto is null and detalle empty; ClipFromJson reads a verification
  // back only from a string.
  json[QStringLiteral("veredicto")] =
      clip.verification ? QJsonValue(VerdictName(clip.verification->verdict)) : QJsonValue();
  json[QStringLiteral("detalle")] = clip.verification ? clip.verification->detail : QString();
  // The match key exists only for matched clips; reading it back requires an object.
  if (clip.match) json[QStringLiteral("match")] = MatchJson(*clip.match);
  return json;
}

// The clip's file inside folder, from the manifest's relative name; empty when the name is absolute or
// leads out of the folder.
QString ClipInFolder(QString name, const QDir& folder) {
  // Backslashes become slashes, so names written with either separator are checked alike.
  name.replace(u'\\', u'/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  // Empty, rooted, absolute and drive-letter names are refused before any path is built.
  if (name.isEmpty() || name.startsWith(u'/') || QDir::isAbsolutePath(name) || drive.match(name).hasMatch())
    return QString();
  const QString root = QDir::cleanPath(folder.absolutePath());
  const QString file = QDir::cleanPath(root + u'/' + name);
  // cleanPath resolves "..", so "../x" lands outside and is refused. The root's trailing slash
  // keeps a sibling folder sharing the prefix from passing, and "." (the folder itself) is refused
  // too.
  return file.startsWith(root.endsWith(u'/') ? root : root + u'/') ? file : QString();
}

// A clip entry read back; false with the reason when a field is missing or unreadable.
bool ClipFromJson(const QJsonObject& json, const QDir& folder, TManifestClip& clip, QString& reason) {
  static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  const QString name = json.value(QStringLiteral("archivo")).toString();
  const std::optional<TDateTime> aired = MomentOf(json.value(QStringLiteral("inicioAire")));
  const std::optional<TDateTime> start = MomentOf(json.value(QStringLiteral("inicioClarigo")));
  // Lowered so the stored hash is uniform whichever case the file used.
  clip.sha256 = json.value(QStringLiteral("sha256")).toString().toLower();
  // A missing or non-numeric size, or length, reads as 0 and fails the check below.
  clip.bytes = json.value(QStringLiteral("bytes")).toInteger();
  clip.airedLengthMs = json.value(QStringLiteral("duracionAireMs")).toInteger();
  clip.clipLengthMs = json.value(QStringLiteral("duracionClarigoMs")).toInteger();
  // Every required field is checked in one test, with one reason for all; the partly filled clip
  // is discarded by ParseManifest.
  if (name.isEmpty() || !aired || !start || !sha256.match(clip.sha256).hasMatch() || clip.bytes <= 0 ||
      clip.airedLengthMs <= 0 || clip.clipLengthMs <= 0) {
    reason = QStringLiteral(
        "a un clarigo le falta el archivo, el tamaño, el SHA-256, sus fechas o sus duraciones");
    return false;
  }
  clip.file = ClipInFolder(name, folder);
  if (clip.file.isEmpty()) {
    reason = QStringLiteral("el clarigo \"%1\" está fuera de la carpeta del manifiesto").arg(name);
    return false;
  }
  clip.key = json.value(QStringLiteral("clave")).toString();
  clip.title = json.value(QStringLiteral("titulo")).toString();
  clip.description = json.value(QStringLiteral("descripcion")).toString();
  clip.audioKind = json.value(QStringLiteral("tipoAudio")).toInt();
  clip.airedStart = *aired;
  clip.clipStart = *start;
  for (const QJsonValue& recording : json.value(QStringLiteral("grabaciones")).toArray())
    clip.recordings << recording.toString();
  for (const QJsonValue& warning : json.value(QStringLiteral("avisos")).toArray())
    clip.warnings << warning.toString();
  for (const QJsonValue& note : json.value(QStringLiteral("notas")).toArray()) clip.notes << note.toString();
  const QJsonValue verdictName = json.value(QStringLiteral("veredicto"));
  // A null or absent veredicto leaves the clip unverified; a string must name a known verdict.
  if (verdictName.isString()) {
    const std::optional<TVerdict> verdict = VerdictFromName(verdictName.toString());
    if (!verdict) {
      reason = QStringLiteral("veredicto desconocido \"%1\"").arg(verdictName.toString());
      return false;
    }
    clip.verification = TVerification{*verdict, json.value(QStringLiteral("detalle")).toString()};
  }
  if (const QJsonValue match = json.value(QStringLiteral("match")); match.isObject()) {
    // The match is created before it is parsed, so a failure leaves it half filled, but the clip
    // is discarded with the manifest.
    clip.match.emplace();
    if (!MatchFromJson(match.toObject(), *clip.match, reason)) return false;
  }
  return true;
}
}  // namespace

QByteArray ManifestJson(const TManifest& manifest, const QString& folder) {
  const QDir dir(folder);
  QJsonArray clips;
  for (const TManifestClip& clip : manifest.clips) clips.append(ClipJson(clip, dir));
  // Turned into a fixed offset of its own, so the ISO text written below carries the offset
  // explicitly.
  const QDateTime generated = manifest.generated.toOffsetFromUtc(manifest.generated.offsetFromUtc());
  // The verification block records the fixed thresholds next to the run's own settings, so a
  // reader sees the limits the clips were checked against.
  const QJsonObject json{
      {QStringLiteral("formato"), kFormat},
      {QStringLiteral("versionFormato"), kFormatVersion},
      {QStringLiteral("estacion"), manifest.station},
      {QStringLiteral("desde"), manifest.from.toString(kDateFormat)},
      {QStringLiteral("hasta"), manifest.to.toString(kDateFormat)},
      {QStringLiteral("tipos"), QJsonArray::fromStringList(manifest.kinds)},
      {QStringLiteral("clave"), manifest.key},
      {QStringLiteral("margenSegundos"), manifest.margin},
      {QStringLiteral("versionPrograma"), manifest.programVersion},
      {QStringLiteral("generado"), generated.toString(Qt::ISODate)},
      {QStringLiteral("verificacion"),
       QJsonObject{{QStringLiteral("activa"), manifest.verified},
                   {QStringLiteral("umbralSilencioDb"), manifest.silenceThresholdDb},
                   {QStringLiteral("umbralCorteDb"), kDropoutThresholdDb},
                   {QStringLiteral("corteMinimoMs"), kDropoutMinimumMs},
                   {QStringLiteral("silencioDigitalDb"), kDigitalSilenceDb},
                   {QStringLiteral("silencioDigitalMinimoMs"), kDigitalSilenceMinimumMs},
                   {QStringLiteral("bordeSinCortesMs"), kCutSearchEdgeMs}}},
      {QStringLiteral("coincidencia"), QJsonObject{{QStringLiteral("activa"), manifest.matched},
                                                   {QStringLiteral("umbral"), manifest.matchThreshold}}},
      {QStringLiteral("clarigos"), clips},
  };
  return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

QString NewManifestPath(const QString& folder, const QDateTime& generated) {
  return UnusedFileName(
      QDir(folder).filePath(QStringLiteral("clarigos_%1.json").arg(generated.toString(kFileStampFormat))),
      {QStringLiteral(".pdf")});
}

QString CertificatePathFor(const QString& manifestPath) {
  const QFileInfo manifest(manifestPath);
  // The certificate goes beside the manifest with its base name and a .pdf extension.
  return UnusedFileName(manifest.dir().filePath(manifest.completeBaseName() + QStringLiteral(".pdf")));
}

bool WriteManifest(const QString& path, const TManifest& manifest, bool replace, QString& sha256,
                   QString& reason) {
  // Clip names are made relative to the folder the manifest lands in, matching how ReadManifest
  // resolves them from the file's own folder.
  const QByteArray json = ManifestJson(manifest, QFileInfo(path).absolutePath());
  if (!(replace ? WriteFileReplacing(path, json, reason) : WriteNewFile(path, json, reason))) return false;
  // The hash is of the very bytes written, and sha256 is only set once the write succeeded.
  sha256 = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
  return true;
}

std::optional<TManifest> ReadManifest(const QString& path, QString& reason) {
  QByteArray json;
  // The read is bounded by kMaxManifestBytes before any parsing.
  if (!ReadRegularFile(path, kMaxManifestBytes, json, reason)) return std::nullopt;
  return ParseManifest(json, QFileInfo(path).absolutePath(), reason);
}

std::optional<TManifest> ParseManifest(const QByteArray& text, const QString& folderPath, QString& reason,
                                       bool* foreign) {
  // foreign ends true only for valid JSON without any "formato" key, which tells a JSON of another
  // kind from a manifest of another version. Invalid JSON leaves it false.
  if (foreign) *foreign = false;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  // A JSON that is not an object gives an empty object here, which the format check below then
  // rejects.
  const QJsonObject json = document.object();
  if (document.isNull()) {
    reason = QStringLiteral("no es JSON válido (%1)").arg(parseError.errorString());
    return std::nullopt;
  }
  if (json.value(QStringLiteral("formato")).toString() != kFormat ||
      json.value(QStringLiteral("versionFormato")).toInt() != kFormatVersion) {
    if (foreign) *foreign = !json.contains(QStringLiteral("formato"));
    reason = QStringLiteral("no es un manifiesto de clarigos de la versión %1").arg(kFormatVersion);
    return std::nullopt;
  }
  const QJsonArray clips = json.value(QStringLiteral("clarigos")).toArray();
  // A missing or empty clip list is refused, since a manifest records at least one clip.
  if (clips.isEmpty()) {
    reason = QStringLiteral("no registra ningún clarigo");
    return std::nullopt;
  }
  TManifest manifest;
  manifest.station = json.value(QStringLiteral("estacion")).toString();
  // Malformed dates become invalid dates rather than errors.
  manifest.from = QDate::fromString(json.value(QStringLiteral("desde")).toString(), kDateFormat);
  manifest.to = QDate::fromString(json.value(QStringLiteral("hasta")).toString(), kDateFormat);
  for (const QJsonValue& kind : json.value(QStringLiteral("tipos")).toArray())
    manifest.kinds << kind.toString();
  manifest.key = json.value(QStringLiteral("clave")).toString();
  manifest.margin = json.value(QStringLiteral("margenSegundos")).toInt();
  manifest.programVersion = json.value(QStringLiteral("versionPrograma")).toString();
  manifest.generated = QDateTime::fromString(json.value(QStringLiteral("generado")).toString(), Qt::ISODate);
  const QJsonObject verification = json.value(QStringLiteral("verificacion")).toObject();
  manifest.verified = verification.value(QStringLiteral("activa")).toBool();
  // Missing thresholds fall back to the defaults instead of failing the read.
  manifest.silenceThresholdDb =
      verification.value(QStringLiteral("umbralSilencioDb")).toDouble(kDefaultSilenceThresholdDb);
  const QJsonObject matching = json.value(QStringLiteral("coincidencia")).toObject();
  manifest.matched = matching.value(QStringLiteral("activa")).toBool();
  manifest.matchThreshold = matching.value(QStringLiteral("umbral")).toDouble(kDefaultMatchThreshold);
  const QDir folder(folderPath);
  for (const QJsonValue& value : clips) {
    TManifestClip clip;
    // The first bad clip rejects the whole manifest, with the reason ClipFromJson gave.
    if (!ClipFromJson(value.toObject(), folder, clip, reason)) return std::nullopt;
    manifest.clips.push_back(std::move(clip));
  }
  return manifest;
}
