#pragma once
// Texts of the updater's faults. The log quotes them with the kind of fault ("<kind>: <message>"); a
// person reads only the sentence, never the name of a class of the code.
#include <QString>
#include <exception>

// "<type name>: <message>" of an exception, for the log.
QString ExceptionText(const std::exception& e);

// The sentence of an error given as "<kind>: <sentence>" (DownloadFile, UpdateServerGet, GetUpdates).
QString ErrorSentence(const QString& error);
