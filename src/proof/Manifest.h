#pragma once
// The record of one clip batch, written as JSON beside the clips (or where the person asks) so that the
// clips can be checked later and matched with the certificate of broadcast: the station, the report's
// dates, kinds and key, the margin, the program version and the time of the run, and for every clip
// made its file (relative to the manifest's folder), size, SHA-256, the aired item (key, title,
// description, kind, start and length), the clip's start and length, the recordings it came from, the
// splitter's warnings and notes, the verdict with its detail (none when the run did not verify and the
// clip was not found wanting without decoding it), and when the batch matched the clips against the spots'
// audio, the match: verdict, score, measured start on air, offset from the logged start, the reference file
// and its SHA-256.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "proof/ClipMatch.h"
#include "proof/ClipVerification.h"
#include "support/DateTime.h"

struct TManifestClip {
  QString file;  // absolute path in memory; relative to the manifest's folder in the file
  qint64 bytes = 0;
  QString sha256;  // lower-case hex
  QString key;
  QString title;
  QString description;
  int audioKind = 0;  // the log's TipoAudio
  TDateTime airedStart;
  long long airedLengthMs = 0;
  TDateTime clipStart;
  long long clipLengthMs = 0;
  QStringList recordings;
  QStringList warnings;  // what the splitter warned about while making the clip
  QStringList notes;     // what the splitter noted of how it made the clip (audio encoded again)
  std::optional<TVerification> verification;
  std::optional<TClipMatch> match;  // when the batch matched its clips against the spots' audio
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
  bool matched = false;  // the clips were matched against the spots' audio
  double matchThreshold = kDefaultMatchThreshold;
  std::vector<TManifestClip> clips;
};

// A batch's own manifest in folder, named after the time of the run, "clarigos_AAAAMMDD_HHNNSS.json",
// with "_2", "_3", … when a manifest (or the certificate beside it) already has that name: no later
// batch takes an earlier one's name.
QString NewManifestPath(const QString& folder, const QDateTime& generated);
// The certificate beside a manifest, under the matching name (".pdf"; "_2", … when that is taken).
QString CertificatePathFor(const QString& manifestPath);

// The JSON text, clip files relative to folder.
QByteArray ManifestJson(const TManifest& manifest, const QString& folder);

// Writes the manifest to path (temporary name, then renamed into place). An existing file is replaced
// only when replace is set; otherwise the write fails ("ya existe"). The SHA-256 of what was written comes
// back in sha256; false with the reason otherwise.
bool WriteManifest(const QString& path, const TManifest& manifest, bool replace, QString& sha256,
                   QString& reason);

// Manifests larger than this are refused unread (a manifest takes about a kilobyte per clip).
inline constexpr qint64 kMaxManifestBytes = 64LL * 1024 * 1024;

// A manifest's text read back; clip files come back as absolute paths in folder. Empty with the reason
// when it is not a manifest this program can read, or when it cannot prove anything: it names no clip,
// a clip lies outside folder, or a clip lacks its file, size, SHA-256, moments or lengths. foreign, when
// given, tells a JSON object of another kind (not a manifest at all) from a damaged manifest.
std::optional<TManifest> ParseManifest(const QByteArray& json, const QString& folder, QString& reason,
                                       bool* foreign = nullptr);
// The same for a file, read only when it is a regular file of at most kMaxManifestBytes.
std::optional<TManifest> ReadManifest(const QString& path, QString& reason);
