#pragma once
// Files that people keep are written under a temporary name beside their final place and renamed over it
// only when complete, so that an interrupted run never leaves a half-written file under the final name
// and never loses the earlier one. The temporary name carries the writing process's id, so leftovers of
// a process that died can be told from the work of one still running.
#include <QByteArray>
#include <QString>
#include <QStringList>

qint64 CurrentProcessId();
// False once the process has ended (a reused id may still answer true: leftovers are then kept).
bool ProcessIsAlive(qint64 pid);

// A name in target's folder that no other writer uses: "." + name + "." + pid + "-" + n + ".tmp" + the
// target's extension (kept last, for programs that choose the format by extension).
QString TemporarySiblingName(const QString& target);
// The writer's process id of a name made by TemporarySiblingName; 0 for any other name.
qint64 TemporarySiblingOwner(const QString& fileName);

// Renames from over to: an atomic replace on one file system (the earlier `to` stays until it succeeds).
// False with the system's reason when it cannot.
bool ReplaceFile(const QString& from, const QString& to, QString& reason);

// Renames from to `to` only when no file has that name, in one step (on file systems that cannot tell,
// after a check). False with the reason, "ya existe" when it exists.
bool PlaceNewFile(const QString& from, const QString& to, QString& reason);

// Writes bytes under a temporary sibling name and renames it over path once complete and flushed; on
// failure nothing is left behind and path is untouched. False with the reason.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString& reason);
// The same for a file that must not exist yet: an existing path is never replaced (false, "ya existe").
bool WriteNewFile(const QString& path, const QByteArray& bytes, QString& reason);

// The path itself when nothing has that name, else the first free of NAME_2.EXT, NAME_3.EXT, … in its
// folder; also free of any file named like it with one of the alsoFree extensions (".pdf" beside a
// ".json", for files made in pairs).
QString UnusedFileName(const QString& path, const QStringList& alsoFree = {});
