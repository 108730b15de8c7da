/*
 * Collects the datasets under a form or data holder, each named by its path, and the connected
 * database connections a form uses. FindDatasets starts a recursive Walk over the object tree.
 * FormConnections reuses FindDatasets to reach each query's connection. ConnectionCaption formats
 * a connection for the developer windows' drop-downs and labels.
 */
#include "devtools/gui/FormDatasets.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>

#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "forms/gui/BaseFrm.h"

namespace {
// Looks at direct children only, so an object whose datasets sit deeper down adds no step to the
// path.
bool HoldsDatasets(const QObject* object) {
  const QObjectList& children = object->children();
  return std::any_of(children.begin(), children.end(), [](const QObject* child) { return IsDataset(child); });
}

// An unnamed dataset still gets an entry: its class name in parentheses, e.g. "(TMemTable)".
QString DatasetName(const QObject* dataset) {
  return dataset->objectName().isEmpty()
             ? u'(' + QString::fromLatin1(dataset->metaObject()->className()) + u')'
             : dataset->objectName();
}

// Depth-first in child order; a dataset's own children are never searched, and a top-level window
// child is skipped along with everything under it.
void Walk(QObject* object, const QString& prefix, std::vector<TDatasetEntry>& found) {
  for (QObject* child : object->children()) {
    if (IsDataset(child)) {
      found.push_back({prefix + DatasetName(child), child});
      continue;
    }
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget && widget->isWindow()) continue;
    // Only the objects that hold datasets of their own (frames, data modules) name a step of the path.
    const bool named = HoldsDatasets(child) && !child->objectName().isEmpty();
    // A panel without datasets, or an unnamed frame that has them, passes the prefix on unchanged.
    // So for form > pnlMain > frmDatos > qryX only "frmDatos." is added.
    Walk(child, named ? prefix + child->objectName() + u'.' : prefix, found);
  }
}
}  // namespace

bool IsDataset(const QObject* object) {
  return qobject_cast<const TMemTable*>(object) || qobject_cast<const TMVKZQuery*>(object);
}

std::vector<TDatasetEntry> FindDatasets(QObject* owner, const QString& prefix) {
  std::vector<TDatasetEntry> found;
  if (owner) Walk(owner, prefix, found);
  return found;
}

QList<TDBConnection*> FormConnections(QWidget* form) {
  QList<TDBConnection*> connections;
  const auto add = [&](TDBConnection* connection) {
    // Skips null and disconnected connections as well as repeats. A connection shared by the form
    // and several queries is listed once, where it was first met.
    if (connection && connection->Connected() && !connections.contains(connection)) connections << connection;
  };
  // Only base forms have a connection of their own; it is added before any query's connection.
  if (const auto* base = qobject_cast<const TFrmBase*>(form)) add(base->Connection());
  for (const TDatasetEntry& entry : FindDatasets(form))
    if (const auto* query = qobject_cast<const TMVKZQuery*>(entry.dataset)) add(query->Connection());
  return connections;
}

QString ConnectionCaption(const TDBConnection& connection) {
  if (!connection.IsMySQL()) return QFileInfo(connection.Database()).fileName();
  return connection.Database().isEmpty() ? connection.HostName()
                                         : connection.Database() + u'@' + connection.HostName();
}
