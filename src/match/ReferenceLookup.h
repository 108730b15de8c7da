#pragma once
// Where a logged item's reference audio (the spot's own file) lies on this computer. A booth logs the path
// it played from, in its own terms (a Windows booth: "D:\AUDIO\COMERCIALES\SPOT0001.MP3"); the station maps
// the booth's path prefixes to local folders ("D:\AUDIO\=/mnt/cabina/audio/"), matched ignoring letter case
// and either slash. The rest of the path is found ignoring letter case too, as the booth's disk does.
// Rows without such a file (daily-file sources, or a booth file not found) are looked for by key in the
// station's reference folder: "CLAVE.*".
#include <QString>
#include <QStringList>

struct TReferenceSources {
  QString folder;       // the station's reference folder; empty: none
  QStringList pathMap;  // "PREFIX=LOCAL" entries, the first matching prefix wins
  bool Empty() const { return folder.isEmpty() && pathMap.isEmpty(); }
};

// The map's entries as the station stores them, one a line (blank lines and the blanks around an entry,
// a "\r" of a Windows line end among them, are dropped).
QStringList PathMapFromText(const QString& text);

// Why a "PREFIX=LOCAL" entry cannot be used, empty when it can: both sides are needed.
QString PathMapEntryError(const QString& entry);

// The local path of a booth's path through the map; empty when no prefix matches.
QString MappedBoothPath(const QStringList& pathMap, const QString& boothPath);

// The reference file of a row: the booth's file through the map when it exists, else the first file named
// "CLAVE.*" (by name) in the reference folder; empty when there is none.
QString FindReference(const TReferenceSources& sources, const QString& boothPath, const QString& key);
