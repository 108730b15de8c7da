#pragma once
// Moving query results into memory tables: field set-up and copying, and the bulk load with progress.
#include <QString>

#include "db/RowStore.h"

class TMVKZQuery;
class TDBConnection;

// Closes nothing: removes every field of a closed table.
void LimpiarCampos(TRowStore& table);
// Adds a field (text fields 255 characters) of the given kind to a closed table.
TField& AgregarCampo(TRowStore& table, const QString& name, TFieldType type,
                     TFieldKind kind = TFieldKind::fkData);
// Gives the table a field for every query field it lacks (by name), except those in the comma-separated
// list excluded (compared in capitals); wide text becomes plain text. The table is reopened.
void CopiarCampos(const TMVKZQuery& query, TRowStore& table, const QString& excluded = QString(),
                  bool clearFirst = false);
// Copies the query's current row into the table's row being edited or appended, by field name.
void CopiarRegistro(const TMVKZQuery& query, TRowStore& table, const QString& skipField = QString());
// Loads every row of sql into the table with its controls disabled (one redraw), optionally with a
// progress bar; on return (also on error) the table is on its first row and its controls enabled. A value
// that does not fit its field is stored as null and marked invalid (TRowStore::IsInvalid).
void CargarEnMemoria(TRowStore& table, TDBConnection* connection, const QString& sql, const QString& caption,
                     bool showProgress = true, bool clearFields = false, bool addFields = false);
