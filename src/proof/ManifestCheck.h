#pragma once
// Checks a folder of clips against its manifest later on (after a copy to a share, before an audit):
// every clip exists as a regular file inside the manifest's folder, still has the size, the length and
// the SHA-256 recorded (compared in that order, so that a clip of another size is never read), decodes,
// and gets the verdict recorded (a clip recorded without one: it decodes and lasts what was recorded).
// A manifest that names no clip, or a clip outside its folder, or that says the run verified its clips
// while a clip has no verdict, proves nothing and is refused. One line per problem; a clip missing under
// its name but present under another in the manifest's folder (same size and content) is named where it
// is. A clip matched against its spot's audio is matched again while the reference file is still there:
// a reference whose SHA-256 changed, or a match that now comes out otherwise, is a problem.
#include <QString>
#include <QStringList>

struct TManifestCheck {
  bool readable = false;  // the manifest could be read
  bool foreign = false;   // a JSON file of another kind, not a manifest at all
  QString sha256;         // of the manifest file, to match with its certificate
  int clips = 0;
  QStringList problems;
};

TManifestCheck CheckManifest(const QString& manifestPath);
