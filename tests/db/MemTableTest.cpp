#include <gtest/gtest.h>

#include "db/DBError.h"
#include "db/MemTable.h"
#include "db/MemTableModel.h"

namespace {
void AddReportFields(TMemTable& t) {
  t.AddField(QStringLiteral("Seleccionado"), TFieldType::ftInteger);
  t.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
  t.AddField(QStringLiteral("Clave"), TFieldType::ftString, 200);
  t.AddField(QStringLiteral("ID"), TFieldType::ftInteger);
  t.AddField(QStringLiteral("DurAire"), TFieldType::ftTime);
}

void AddRow(TMemTable& t, TDateTime fecha, int id, const QString& clave) {
  t.Append();
  t.FieldByName(QStringLiteral("FECHA")).SetDateTime(fecha);
  t.FieldByName(QStringLiteral("id")).SetInteger(id);
  t.FieldByName(QStringLiteral("clave")).SetString(clave);
  t.Post();
}
}  // namespace

TEST(MemTable, FindsFieldsIgnoringCase) {
  TMemTable t;
  AddReportFields(t);
  EXPECT_EQ(t.FindField(QStringLiteral("DURAIRE")), &t.Fields(4));
  EXPECT_EQ(t.FindField(QStringLiteral("Nada")), nullptr);
  EXPECT_THROW(t.FieldByName(QStringLiteral("Nada")), EDatabaseError);
}

TEST(MemTable, AppendPostCancelAndEdit) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  const TDateTime fecha = TDateTime::FromDateTime(2024, 3, 1, 10, 0, 0);
  AddRow(t, fecha, 7, QStringLiteral("A1"));
  t.Append();
  t.FieldByName(QStringLiteral("ID")).SetInteger(8);
  t.Cancel();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.CurrentRow(), 0);
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
  EXPECT_EQ(t.FieldByName(QStringLiteral("Fecha")).AsDateTime(), fecha);
  EXPECT_TRUE(t.FieldByName(QStringLiteral("Seleccionado")).IsNull());

  t.Edit();
  t.FieldByName(QStringLiteral("Seleccionado")).SetInteger(1);
  t.Cancel();
  EXPECT_TRUE(t.FieldByName(QStringLiteral("Seleccionado")).IsNull());
  t.Edit();
  t.FieldByName(QStringLiteral("Seleccionado")).SetString(QStringLiteral("1"));
  t.Post();
  EXPECT_EQ(t.FieldByName(QStringLiteral("Seleccionado")).AsInteger(), 1);
  EXPECT_THROW(t.FieldByName(QStringLiteral("ID")).SetInteger(3), EDatabaseError) << "fuera de edición";
}

TEST(MemTable, ConvertsValuesToTheFieldType) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  t.Append();
  TField& dur = t.FieldByName(QStringLiteral("DurAire"));
  dur.SetString(QStringLiteral("00:01:30"));
  EXPECT_NEAR(dur.AsFloat() * kSecondsPerDay, 90.0, 1e-6);
  EXPECT_EQ(dur.AsString(), QStringLiteral("00:01:30"));
  dur.SetFloat(1.5);  // a time field keeps the time of day only
  EXPECT_NEAR(dur.AsFloat(), 0.5, 1e-12);
  TField& fecha = t.FieldByName(QStringLiteral("Fecha"));
  fecha.SetValue(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 50)));
  EXPECT_EQ(fecha.AsString(), QStringLiteral("01/03/2024 23:59:50"));
  TField& clave = t.FieldByName(QStringLiteral("Clave"));
  clave.SetString(QString(250, u'x'));
  EXPECT_EQ(clave.AsString().size(), 200);
  EXPECT_THROW(t.FieldByName(QStringLiteral("ID")).SetString(QStringLiteral("doce")), EDatabaseError);
  EXPECT_THROW(fecha.SetString(QStringLiteral("ayer")), EDatabaseError);
}

TEST(MemTable, AppendRecordConvertsLikeSetValueAndEmptiesMisfits) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  int appended = 0;
  QObject::connect(&t, &TMemTable::RowsAppended, [&](int first, int last) { appended += last - first + 1; });
  const TDateTime fecha = TDateTime::FromDateTime(2024, 3, 1, 10, 0, 0);
  AddRow(t, fecha, 1, QStringLiteral("A1"));
  t.AppendRecord({QStringLiteral("doce"), fecha.value, QString(250, u'x'), QStringLiteral(" 7 "), 1.5});
  t.AppendRecord({qlonglong(1), QStringLiteral("2024-03-01 10:00:30"), QStringLiteral("B2"), QVariant(), QStringLiteral("00:01:30")});
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(appended, 3);
  EXPECT_EQ(t.CurrentRow(), 2);

  EXPECT_FALSE(t.RowValue(1, 0).isValid()) << "un texto en un campo numérico queda vacío";
  EXPECT_EQ(t.RowValue(1, 1), t.RowValue(0, 1));
  EXPECT_EQ(t.RowValue(1, 2).toString().size(), 200);
  EXPECT_EQ(t.RowValue(1, 3).metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(t.RowValue(1, 3).toLongLong(), 7);
  EXPECT_DOUBLE_EQ(t.RowValue(1, 4).toDouble(), 0.5) << "un campo de hora guarda solo la hora";
  EXPECT_EQ(t.RowValue(2, 0).toLongLong(), 1);
  EXPECT_EQ(t.RowValue(2, 1).metaType().id(), QMetaType::Double);
  EXPECT_NEAR((t.RowValue(2, 1).toDouble() - fecha.value) * kSecondsPerDay, 30.0, 1e-6);
  EXPECT_EQ(t.RowValue(2, 2).toString(), QStringLiteral("B2"));
  EXPECT_FALSE(t.RowValue(2, 3).isValid());
  EXPECT_NEAR(t.RowValue(2, 4).toDouble() * kSecondsPerDay, 90.0, 1e-6);

  EXPECT_THROW(t.AppendRecord({qlonglong(1)}), EDatabaseError) << "un valor por campo";
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(MemTable, OpeningRejectsUnknownTypesAndDuplicateNames) {
  TMemTable unknown;
  unknown.AddField(QStringLiteral("A"), TFieldType::ftUnknown);
  EXPECT_THROW(unknown.Open(), EDatabaseError);
  EXPECT_FALSE(unknown.Active());
  TMemTable twice;
  twice.AddField(QStringLiteral("Clave"), TFieldType::ftString, 10);
  twice.AddField(QStringLiteral("CLAVE"), TFieldType::ftString, 10);
  EXPECT_THROW(twice.Open(), EDatabaseError);
}

TEST(MemTable, SortsOnSeveralFieldsAndClosingEmpties) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  const TDateTime nine = TDateTime::FromDateTime(2024, 3, 1, 9, 0, 0);
  const TDateTime ten = TDateTime::FromDateTime(2024, 3, 1, 10, 0, 0);
  AddRow(t, ten, 2, QStringLiteral("c"));
  AddRow(t, nine, 5, QStringLiteral("b"));
  AddRow(t, ten, 1, QStringLiteral("a"));
  AddRow(t, nine, 3, QStringLiteral("d"));
  t.SortOnFields(QStringLiteral("Fecha;ID"));
  QList<int> ids;
  for (t.First(); !t.Eof(); t.Next()) ids << t.FieldByName(QStringLiteral("ID")).AsInteger();
  EXPECT_EQ(ids, (QList<int>{3, 5, 1, 2}));
  t.SortOnFields(QStringLiteral("clave"), true, true);
  EXPECT_EQ(t.FieldByName(QStringLiteral("Clave")).AsString(), QStringLiteral("d"));
  t.Close();
  t.Open();
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(t.Eof());
}

TEST(MemTableModel, BulkFillWithDisabledControlsIsOneReset) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  TMemTableModel model(&t);
  int resets = 0, inserts = 0, changes = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });

  t.DisableControls();
  for (int i = 0; i < 100; ++i) AddRow(t, TDateTime::FromDate(2024, 1, 1), i, QStringLiteral("k%1").arg(i));
  EXPECT_EQ(model.rowCount(), 0) << "la vista no ve filas hasta que se habilitan los controles";
  t.EnableControls();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Clave"));
  EXPECT_EQ(model.data(model.index(5, 2)).toString(), QStringLiteral("k5"));

  AddRow(t, TDateTime::FromDate(2024, 1, 2), 100, QStringLiteral("nuevo"));
  EXPECT_EQ(inserts, 1);
  model.SetEditableFields({QStringLiteral("seleccionado")});
  EXPECT_TRUE(model.setData(model.index(3, 0), 1));
  EXPECT_FALSE(model.setData(model.index(3, 2), QStringLiteral("x"))) << "columna de solo lectura";
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.RowValue(3, 0).toLongLong(), 1);
}
