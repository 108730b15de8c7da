#pragma once
// A failed write's reason in the station engineer's words when it lies with the disk: the system's
// error text (of this process, or of a program it ran, such as the splitter, in either's language)
// naming a full disk, an exhausted quota, a read-only disk, a file too large for it, a failing disk, a
// denied permission or a missing folder.
#include <QString>

// "no queda espacio en el disco", …; empty when text names none of these.
QString DiskReason(const QString& text);

// reason in those words when DiskReason names it, otherwise as it was given.
QString ReasonInWords(const QString& reason);
