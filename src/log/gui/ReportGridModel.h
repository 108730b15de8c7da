#pragma once
// The report grid's model: the fixed grid columns over the report table's model, matched by field name
// (a column whose field the table lacks stays empty), with the tick box, the audio-kind images and the
// date and time texts; a start or duration the log could not give is shown in red and says so. Changes of the
// source arrive as they are, so a bulk fill is one reset. After a batch that matched its clips against the
// spots' audio, a last column says per row whether its clip holds its spot, until the rows are loaded again.
#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <vector>

class TMemTableModel;

struct TMatchCell {
  QString text;     // empty: the row has no matched clip
  QString toolTip;  // the reference and why
  bool failed = false;
};

class TReportGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TReportGridModel(TMemTableModel* source, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Shows the match column with one cell per row (rows beyond the list stay empty); an empty list hides it.
  void SetMatchCells(std::vector<TMatchCell> cells);
  // The match column's cells, the column removed.
  std::vector<TMatchCell> TakeMatchCells();
  static QString MatchCaption() { return QStringLiteral("Coincide con el audio"); }

  // The three audio-kind pictures (commercials, music and other audio, spoken).
  static QIcon ImagenTipoAudio(int imageIndex);

 private:
  void MapColumns();
  QVariant Stored(int row, int column) const;
  bool Invalid(int row, int column) const;

  TMemTableModel* source_;
  int MatchColumn() const;
  QVariant MatchData(int row, int role) const;

  std::vector<int> sourceColumn_;  // per grid column; -1 when the table has no such field
  std::vector<TMatchCell> matchCells_;
};
