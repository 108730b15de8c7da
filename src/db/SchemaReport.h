#pragma once
// How the schema engine reports a statement that failed: the statement and the error are saved as
// "DEBUG/<script>.sql" (replacing an older one), the error is logged and shown under a Spanish sentence,
// and the engine goes on with the next step.
#include <QString>

class EDatabaseError;
class TDBConnection;

void WriteSchemaScript(const QString& script, const QString& sql, const EDatabaseError& error);

// Runs one statement; false after reporting its failure.
bool RunOrReport(TDBConnection& connection, const QString& sql, const QString& script,
                 const QString& message);
