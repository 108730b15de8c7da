#include "proof/Manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/SafeReplace.h"

namespace {
const QString kFormat = QStringLiteral("manifiesto de clarigos");
constexpr int kFormatVersion = 1;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Moments of the log as the log has them (local wall-clock time), to the millisecond.
QString MomentText(TDateTime moment) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd'T'hh:nn:ss.zzz"), moment);
}

std::optional<TDateTime> MomentOf(const QJsonValue& value) {
  const QString text = value.toString();
  const QDate date = QDate::fromString(text.left(10), kDateFormat);
  const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
  if (text.size() != 23 || text[10] != u'T' || !date.isValid() || !time.isValid()) return std::nullopt;
  return TDateTime::FromMilliseconds(
      Milliseconds(TDateTime::FromDate(date.year(), date.month(), date.day())) + time.msecsSinceStartOfDay());
}

QJsonObject ClipJson(const TManifestClip& clip, const QDir& folder) {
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
  };
  json[QStringLiteral("veredicto")] =
      clip.verification ? QJsonValue(NombreVeredicto(clip.verification->veredicto)) : QJsonValue();
  json[QStringLiteral("detalle")] = clip.verification ? clip.verification->detalle : QString();
  return json;
}

// A clip entry read back; false with the reason when a field is missing or unreadable.
bool ClipFromJson(const QJsonObject& json, const QDir& folder, TManifestClip& clip, QString& reason) {
  const QString file = json.value(QStringLiteral("archivo")).toString();
  const std::optional<TDateTime> aired = MomentOf(json.value(QStringLiteral("inicioAire")));
  const std::optional<TDateTime> start = MomentOf(json.value(QStringLiteral("inicioClarigo")));
  clip.sha256 = json.value(QStringLiteral("sha256")).toString();
  if (file.isEmpty() || !aired || !start || clip.sha256.isEmpty()) {
    reason = QStringLiteral("a un clarigo le falta el archivo, el SHA-256 o sus fechas");
    return false;
  }
  clip.file = QDir::cleanPath(folder.absoluteFilePath(file));
  clip.bytes = json.value(QStringLiteral("bytes")).toInteger();
  clip.key = json.value(QStringLiteral("clave")).toString();
  clip.title = json.value(QStringLiteral("titulo")).toString();
  clip.description = json.value(QStringLiteral("descripcion")).toString();
  clip.audioKind = json.value(QStringLiteral("tipoAudio")).toInt();
  clip.airedStart = *aired;
  clip.airedLengthMs = json.value(QStringLiteral("duracionAireMs")).toInteger();
  clip.clipStart = *start;
  clip.clipLengthMs = json.value(QStringLiteral("duracionClarigoMs")).toInteger();
  for (const QJsonValue& recording : json.value(QStringLiteral("grabaciones")).toArray())
    clip.recordings << recording.toString();
  const QJsonValue verdict = json.value(QStringLiteral("veredicto"));
  if (verdict.isString()) {
    const std::optional<TVeredicto> veredicto = VeredictoDeNombre(verdict.toString());
    if (!veredicto) {
      reason = QStringLiteral("veredicto desconocido \"%1\"").arg(verdict.toString());
      return false;
    }
    clip.verification = TVerificacion{*veredicto, json.value(QStringLiteral("detalle")).toString()};
  }
  return true;
}
}  // namespace

QByteArray ManifestJson(const TManifest& manifest, const QString& folder) {
  const QDir dir(folder);
  QJsonArray clips;
  for (const TManifestClip& clip : manifest.clips) clips.append(ClipJson(clip, dir));
  const QDateTime generated = manifest.generated.toOffsetFromUtc(manifest.generated.offsetFromUtc());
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
                   {QStringLiteral("corteMinimoMs"), kDropoutMinimumMs}}},
      {QStringLiteral("clarigos"), clips},
  };
  return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

bool WriteManifest(const QString& path, const TManifest& manifest, QString& sha256, QString& reason) {
  const QByteArray json = ManifestJson(manifest, QFileInfo(path).absolutePath());
  if (!WriteFileReplacing(path, json, reason)) return false;
  sha256 = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
  return true;
}

std::optional<TManifest> ReadManifest(const QString& path, QString& reason) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return std::nullopt;
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
  const QJsonObject json = document.object();
  if (document.isNull()) {
    reason = QStringLiteral("no es JSON válido (%1)").arg(parseError.errorString());
    return std::nullopt;
  }
  if (json.value(QStringLiteral("formato")).toString() != kFormat ||
      json.value(QStringLiteral("versionFormato")).toInt() != kFormatVersion) {
    reason = QStringLiteral("no es un manifiesto de clarigos de la versión %1").arg(kFormatVersion);
    return std::nullopt;
  }
  TManifest manifest;
  manifest.station = json.value(QStringLiteral("estacion")).toString();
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
  manifest.silenceThresholdDb =
      verification.value(QStringLiteral("umbralSilencioDb")).toDouble(kDefaultSilenceThresholdDb);
  const QDir folder = QFileInfo(path).absoluteDir();
  for (const QJsonValue& value : json.value(QStringLiteral("clarigos")).toArray()) {
    TManifestClip clip;
    if (!ClipFromJson(value.toObject(), folder, clip, reason)) return std::nullopt;
    manifest.clips.push_back(std::move(clip));
  }
  return manifest;
}
