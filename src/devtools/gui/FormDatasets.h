#pragma once
// What the developer windows find in a form: its datasets (memory tables and queries) and the database
// connections it uses. A dataset is named by the path of the objects that hold datasets between the form
// and it, then its own name ("frmDatos.qryEstaciones" for a query of a frame inside a panel); windows
// that belong to the form (dialogs, the developer windows themselves) are not looked into.
#include <QList>
#include <QString>
#include <vector>

class QObject;
class QWidget;
class TDBConnection;

struct TDatasetEntry {
  QString name;
  QObject* dataset = nullptr;
};

bool IsDataset(const QObject* object);
// The datasets under owner, each named with prefix in front of its path, in the order found.
std::vector<TDatasetEntry> FindDatasets(QObject* owner, const QString& prefix = QString());

// The connected connections of a form: the form's own (base forms) and those of its queries, once each.
QList<TDBConnection*> FormConnections(QWidget* form);
// How a connection is listed: the database file's name (SQLite), or database@host (MySQL).
QString ConnectionCaption(const TDBConnection& connection);
