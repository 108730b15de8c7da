#pragma once
// Checks a folder of clips against its manifest later on (after a copy to a share, before an audit):
// every clip exists, still has the SHA-256 recorded, decodes, and gets the verdict recorded (a manifest
// of a run without verification: it decodes). One line per problem; a clip missing under its name but
// present under another (same content) is named where it is.
#include <QString>
#include <QStringList>

struct TManifestCheck {
  bool readable = false;  // the manifest could be read
  QString sha256;         // of the manifest file, to match with its certificate
  int clips = 0;
  QStringList problems;
};

TManifestCheck CheckManifest(const QString& manifestPath);
