#pragma once
// Reads one day's log file into the report table. The daily file itself is never opened: it is copied
// into the program's temporary folder first (the automation system may be writing it) and the copy is
// read and deleted.
#include <QString>
#include <vector>

#include "log/FormatoArchivo.h"
#include "support/DateTime.h"

class TMemTable;

// Lines left out because an ordering condition met a value that is no whole number, over every file of
// a load: how many, and the first such condition.
struct TLineasOmitidas {
  int count = 0;
  QString condition;
};

// A missing file adds nothing and answers true. A file that cannot be copied or opened is reported
// (error message and diagnostic log) and answers false. Every other line is appended when it passes the
// key and the conditions; a value that does not fit its field leaves that field empty. Lines that are
// not UTF-8 are read in Windows-1252, the booths' code page.
bool LeerArchivoLog(TMemTable& table, const QString& fileName, const std::vector<TCampoArchivo>& layout,
                    const QString& conditions, const QString& key, TDateTime day,
                    TLineasOmitidas* omitted = nullptr);
