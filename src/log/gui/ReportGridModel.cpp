/*
 * Presents the report table's model as the grid's fixed columns. Each grid column is tied to the
 * source column that carries its field, and that link is looked up again after each reset. Every
 * source row is the grid row at the same index. Source resets, inserts and removals are passed on
 * as they arrive, and changed rows are repainted across their full width. SetMatchCells can append
 * a match column past the fixed ones, and the next reset drops it.
 */
#include "log/gui/ReportGridModel.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "db/MemTableModel.h"
#include "log/CamposReporte.h"
#include "log/ReportColumns.h"

namespace {
constexpr int kCheckColumn = 0;

QIcon PaintKind(const QColor& color, const QString& letter) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(color.darker(140));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
  return QIcon(pixmap);
}
}  // namespace

TReportGridModel::TReportGridModel(TMemTableModel* source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
  MapColumns();
  // A reset remaps the columns before it ends, since the table's fields may have changed. It also
  // clears the match cells, so the verdict column goes with the rows it described.
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(source, &QAbstractItemModel::modelReset, this, [this] {
    MapColumns();
    matchCells_.clear();
    endResetModel();
  });
  connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
  connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
  connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
  connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
  // The grid's columns need not sit in the table's order, so each changed row is repainted whole
  // rather than translating the column range.
  connect(source, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
          });
}

QIcon TReportGridModel::ImagenTipoAudio(int imageIndex) {
  static const QIcon icons[] = {PaintKind(QColor(0xd9, 0x6a, 0x1c), QStringLiteral("C")),
                                PaintKind(QColor(0x2a, 0x6f, 0xb8), QStringLiteral("M")),
                                PaintKind(QColor(0x3a, 0x8f, 0x4a), QStringLiteral("V"))};
  // An index outside 0 to 2 gives an empty icon, so the cell shows no picture.
  return imageIndex >= 0 && imageIndex < 3 ? icons[imageIndex] : QIcon();
}

// This holds one entry per grid column, in ReportColumns order. Stored, Invalid, flags and setData
// all index it by grid column, so it is rebuilt whenever the table's fields may change.
void TReportGridModel::MapColumns() {
  sourceColumn_.clear();
  for (const TReportColumn& column : ReportColumns())
    sourceColumn_.push_back(source_->ColumnOf(column.field));
}

QVariant TReportGridModel::Stored(int row, int column) const {
  const int sourceColumn = sourceColumn_[size_t(column)];
  // An unmapped column gives an invalid value, which the check and image cases turn into an
  // unticked box or no picture.
  if (sourceColumn < 0) return QVariant();
  return source_->index(row, sourceColumn).data(TMemTableModel::StoredValueRole);
}

bool TReportGridModel::Invalid(int row, int column) const {
  const int sourceColumn = sourceColumn_[size_t(column)];
  return sourceColumn >= 0 && source_->index(row, sourceColumn).data(TMemTableModel::InvalidRole).toBool();
}

int TReportGridModel::MatchColumn() const { return int(ReportColumns().size()); }

// columnCount follows matchCells_, so the vector changes only between the begin and end calls.
// With 8 report columns, showing cells turns 8 into 9 inside the insert, and hiding turns 9 into 8
// inside the removal. Replacing cells keeps the column and only repaints it, and two empty lists
// do nothing.
void TReportGridModel::SetMatchCells(std::vector<TMatchCell> cells) {
  const bool shown = !matchCells_.empty();
  const bool show = !cells.empty();
  if (shown && show) {
    matchCells_ = std::move(cells);
    if (rowCount() > 0) emit dataChanged(index(0, MatchColumn()), index(rowCount() - 1, MatchColumn()));
  } else if (shown) {
    beginRemoveColumns(QModelIndex(), MatchColumn(), MatchColumn());
    matchCells_.clear();
    endRemoveColumns();
  } else if (show) {
    beginInsertColumns(QModelIndex(), MatchColumn(), MatchColumn());
    matchCells_ = std::move(cells);
    endInsertColumns();
  }
}

std::vector<TMatchCell> TReportGridModel::TakeMatchCells() {
  // The cells are copied before SetMatchCells({}) clears them and removes the column. With no
  // cells shown, it returns an empty list and changes nothing.
  std::vector<TMatchCell> cells = matchCells_;
  SetMatchCells({});
  return cells;
}

QVariant TReportGridModel::MatchData(int row, int role) const {
  // A row past the end of the list, as when the list is shorter than the grid, shows an empty
  // cell.
  if (row < 0 || size_t(row) >= matchCells_.size()) return QVariant();
  const TMatchCell& cell = matchCells_[size_t(row)];
  switch (role) {
    case Qt::DisplayRole:
      return cell.text;
    case Qt::ToolTipRole:
      return cell.toolTip.isEmpty() ? QVariant() : QVariant(cell.toolTip);
    case Qt::ForegroundRole:
      return cell.failed ? QVariant(QColor(Qt::red)) : QVariant();
    default:
      return QVariant();
  }
}

int TReportGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_->rowCount();
}

int TReportGridModel::columnCount(const QModelIndex& parent) const {
  // The match column adds one only while cells are held, so MatchColumn is both its index and the
  // count without it.
  return parent.isValid() ? 0 : MatchColumn() + (matchCells_.empty() ? 0 : 1);
}

QVariant TReportGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (index.column() == MatchColumn()) return MatchData(index.row(), role);
  const TReportColumn& column = ReportColumns()[size_t(index.column())];
  switch (column.view) {
    case TColumnView::Check:
      if (role == Qt::CheckStateRole) {
        const QVariant value = Stored(index.row(), index.column());
        // Only a stored 1 ticks the box; 0, any other number, or a missing field shows it
        // unticked.
        return value.isValid() && value.toLongLong() == 1 ? Qt::Checked : Qt::Unchecked;
      }
      return QVariant();
    case TColumnView::Image:
      if (role == Qt::DecorationRole) {
        const QVariant value = Stored(index.row(), index.column());
        return value.isValid() ? ImagenTipoAudio(::ImagenTipoAudio(value.toInt())) : QVariant();
      }
      if (role == Qt::ToolTipRole) return DescripcionTipoAudio(Stored(index.row(), index.column()).toInt());
      return QVariant();
    default:
      if (role == Qt::DisplayRole)
        return ColumnText(column, Stored(index.row(), index.column()), Invalid(index.row(), index.column()));
      // An unreadable value is red and carries a tip. A date-time column gets the time text, and
      // every other column gets the duration text.
      if (role == Qt::ForegroundRole && Invalid(index.row(), index.column())) return QColor(Qt::red);
      if (role == Qt::ToolTipRole && Invalid(index.row(), index.column()))
        return column.view == TColumnView::DateTime
                   ? QStringLiteral(
                         "La hora de esta línea del reporte no se pudo leer: no se corta su clarigo.")
                   : QStringLiteral(
                         "La duración de esta línea del reporte no es válida: no se corta su clarigo.");
      return QVariant();
  }
}

QVariant TReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
    return section == MatchColumn() ? MatchCaption() : ReportColumns()[size_t(section)].caption;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TReportGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the first column can be ticked, and only when the table has its field.
  if (index.column() == kCheckColumn && sourceColumn_[kCheckColumn] >= 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool TReportGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != kCheckColumn || sourceColumn_[kCheckColumn] < 0)
    return false;
  // Partially checked counts as unticked. The tick becomes 1 or 0 in the table, and the source's
  // answer is returned.
  const bool ticked = value.toInt() == Qt::Checked;
  // The source posts the row at once.
  return source_->setData(source_->index(index.row(), sourceColumn_[kCheckColumn]), ticked ? 1 : 0,
                          Qt::EditRole);
}
