#pragma once
// Reads one day's log file into the report table. The daily file itself is never opened: it is copied
// into the program's temporary folder first (the automation system may be writing it) and the copy is
// read and deleted.
#include <QString>
#include <vector>

#include "log/FormatoArchivo.h"
#include "support/DateTime.h"

class TRowStore;

// What a load tells once, over every file it read.
struct TLogReadNotes {
  // Lines left out because an ordering condition met a value that is no whole number, and the first
  // such condition.
  int uncomparable = 0;
  QString uncomparableCondition;
  // Rows kept whose start time could not be read (marked invalid, shown at midnight), and rows kept
  // whose duration is unreadable or negative (marked invalid, empty); where the first of them was.
  int unreadableTimes = 0;
  int invalidDurations = 0;
  QString firstUnreadable;  // "<file>, línea <n>"
};

// A missing file adds nothing and answers true. A file that cannot be copied or opened, or whose reading
// fails or meets a line too long for a log (TFileLines), is reported (error message and diagnostic
// log) and answers false; the rows read before stay. Every other line is appended when it passes the key
// and the conditions; a value that does not fit its field leaves that field empty and marked invalid.
// Lines that are not UTF-8 are read in Windows-1252, the booths' code page; a file that starts with a
// UTF-16 byte order mark is read as UTF-16.
bool LeerArchivoLog(TRowStore& table, const QString& fileName, const std::vector<TCampoArchivo>& layout,
                    const QString& conditions, const QString& key, TDateTime day,
                    TLogReadNotes* notes = nullptr);
