#pragma once
// Which hourly air recording holds a moment. Recordings lie under root/"YYYY MM"/ (any depth below) and
// are named after their start: the last 19 characters of the path are yyyymmdd?hhnnss.m4a.
#include <QString>

#include "support/DateTime.h"

// Chooses the latest recording of the moment's day and clock hour that starts at or before the moment.
// file is empty when none fits; fileStart and count are left as the caller set them when the month
// folder does not exist. count is the number of .m4a files seen, readable names or not. Lookups on
// different threads do not disturb each other.
void BuscarArchivoOyentor(const QString& root, TDateTime& fileStart, int& count, QString& file,
                          TDateTime moment);

// The earliest recording that starts after `after` and at or before `until`, through the month folders
// between them: the recording that follows a gap in the logger's hours. file is empty when none does.
void FindRecordingAfter(const QString& root, TDateTime after, TDateTime until, TDateTime& fileStart,
                        QString& file);

// The per-file step of the lookup's walk (exposed for the walk's callback); it works on the calling
// thread's lookup.
void DoOnFile(const QString& path);
