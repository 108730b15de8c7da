#pragma once
// The record of one clip batch, written as JSON beside the clips (or where the person asks) so that the
// clips can be checked later and matched with the certificate of broadcast: the station, the report's
// dates, kinds and key, the margin, the program version and the time of the run, and for every clip
// made its file (relative to the manifest's folder), size, SHA-256, the aired item (key, title,
// description, kind, start and length), the clip's start and length, the recordings it came from and
// the verification's verdict with its detail (none when the run did not verify).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "proof/ClipVerification.h"
#include "support/DateTime.h"

struct TManifestClip {
  QString file;  // absolute path in memory; relative to the manifest's folder in the file
  qint64 bytes = 0;
  QString sha256;
  QString key;
  QString title;
  QString description;
  int audioKind = 0;  // the log's TipoAudio
  TDateTime airedStart;
  long long airedLengthMs = 0;
  TDateTime clipStart;
  long long clipLengthMs = 0;
  QStringList recordings;
  std::optional<TVerificacion> verification;
};

struct TManifest {
  QString station;
  QDate from, to;
  QStringList kinds;  // "comerciales", "otros", "locuciones"
  QString key;
  int margin = 0;
  QString programVersion;
  QDateTime generated;
  bool verified = false;
  double silenceThresholdDb = kDefaultSilenceThresholdDb;
  std::vector<TManifestClip> clips;
};

// The file name the report window gives the manifest beside the clips.
inline const QString kManifestFileName = QStringLiteral("clarigos.json");

// The JSON text, clip files relative to folder.
QByteArray ManifestJson(const TManifest& manifest, const QString& folder);

// Writes the manifest to path (temporary name, then renamed over it). The SHA-256 of what was written
// comes back in sha256; false with the reason otherwise.
bool WriteManifest(const QString& path, const TManifest& manifest, QString& sha256, QString& reason);

// Reads a manifest; clip files come back as absolute paths. Empty with the reason when the file is not
// a manifest this program can read.
std::optional<TManifest> ReadManifest(const QString& path, QString& reason);
