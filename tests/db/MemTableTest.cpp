/*
 * Exercises TMemTable, the in-memory table, and TMemTableModel, the item model that shows it.
 * Fields are declared with AddField before Open. Rows then go through Append or Edit, field
 * setters and Post or Cancel, or through AppendRecord with one call per row. The tests check
 * conversion of values to each field's type, case-insensitive field lookup, invalid-cell marks
 * that travel with their rows, multi-field sorting, and how the model's signals follow
 * DisableControls, EnableControls and TakeFrom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "db/DBError.h"
#include "db/MemTable.h"
#include "db/MemTableModel.h"

namespace {
// Five fields in this order, so column indexes 0 to 4 below mean Seleccionado, Fecha, Clave, ID
// and DurAire. Clave holds at most 200 characters.
void AddReportFields(TMemTable& t) {
  t.AddField(QStringLiteral("Seleccionado"), TFieldType::ftInteger);
  t.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
  t.AddField(QStringLiteral("Clave"), TFieldType::ftString, 200);
  t.AddField(QStringLiteral("ID"), TFieldType::ftInteger);
  t.AddField(QStringLiteral("DurAire"), TFieldType::ftTime);
}

// Looks fields up in other letter cases to test the lookup at the same time. Seleccionado and
// DurAire are left null.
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
  // FindField answers a pointer or null, while FieldByName throws EDatabaseError for the same
  // missing name.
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
  // This second append is cancelled, so only the row with ID 7 remains and the current row falls
  // back to it.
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
  // The text "1" is converted to the integer field's type before Post stores it.
  t.FieldByName(QStringLiteral("Seleccionado")).SetString(QStringLiteral("1"));
  t.Post();
  EXPECT_EQ(t.FieldByName(QStringLiteral("Seleccionado")).AsInteger(), 1);
  // Outside Edit or Append the table is browsing, and setters throw.
  EXPECT_THROW(t.FieldByName(QStringLiteral("ID")).SetInteger(3), EDatabaseError) << "fuera de edición";
}

TEST(MemTable, ConvertsValuesToTheFieldType) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  t.Append();
  TField& dur = t.FieldByName(QStringLiteral("DurAire"));
  // Times are kept as a fraction of a day, so 00:01:30 times kSecondsPerDay gives 90 seconds.
  dur.SetString(QStringLiteral("00:01:30"));
  EXPECT_NEAR(dur.AsFloat() * kSecondsPerDay, 90.0, 1e-6);
  EXPECT_EQ(dur.AsString(), QStringLiteral("00:01:30"));
  dur.SetFloat(1.5);  // a time field keeps the time of day only
  EXPECT_NEAR(dur.AsFloat(), 0.5, 1e-12);
  TField& fecha = t.FieldByName(QStringLiteral("Fecha"));
  fecha.SetValue(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 50)));
  EXPECT_EQ(fecha.AsString(), QStringLiteral("01/03/2024 23:59:50"));
  TField& clave = t.FieldByName(QStringLiteral("Clave"));
  // 250 characters written to a field declared with size 200 are cut to 200.
  clave.SetString(QString(250, u'x'));
  EXPECT_EQ(clave.AsString().size(), 200);
  // Text that does not convert raises an error through a setter, unlike AppendRecord below, which
  // leaves such cells empty.
  EXPECT_THROW(t.FieldByName(QStringLiteral("ID")).SetString(QStringLiteral("doce")), EDatabaseError);
  EXPECT_THROW(fecha.SetString(QStringLiteral("ayer")), EDatabaseError);
}

TEST(MemTable, AppendRecordConvertsLikeSetValueAndEmptiesMisfits) {
  TMemTable t;
  AddReportFields(t);
  t.Open();
  int appended = 0;
  // Each append emits RowsAppended. Summing last - first + 1 over the signals gives 3 for the
  // posted row and the two records.
  QObject::connect(&t, &TMemTable::RowsAppended, [&](int first, int last) { appended += last - first + 1; });
  const TDateTime fecha = TDateTime::FromDateTime(2024, 3, 1, 10, 0, 0);
  AddRow(t, fecha, 1, QStringLiteral("A1"));
  // Values in field order: text in the integer field, a raw day number for Fecha, 250 characters,
  // padded text for ID and 1.5 days for DurAire.
  t.AppendRecord({QStringLiteral("doce"), fecha.value, QString(250, u'x'), QStringLiteral(" 7 "), 1.5});
  // This record parses a text date, puts an integer into Seleccionado and leaves ID null.
  t.AppendRecord({qlonglong(1), QStringLiteral("2024-03-01 10:00:30"), QStringLiteral("B2"), QVariant(),
                  QStringLiteral("00:01:30")});
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(appended, 3);
  EXPECT_EQ(t.CurrentRow(), 2);

  // Row 1 is the first AppendRecord. Text in the integer field becomes an empty value instead of
  // throwing.
  EXPECT_FALSE(t.RowValue(1, 0).isValid()) << "un texto en un campo numérico queda vacío";
  EXPECT_EQ(t.RowValue(1, 1), t.RowValue(0, 1));
  EXPECT_EQ(t.RowValue(1, 2).toString().size(), 200);
  // The padded text " 7 " is trimmed and stored as a 64-bit integer.
  EXPECT_EQ(t.RowValue(1, 3).metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(t.RowValue(1, 3).toLongLong(), 7);
  EXPECT_DOUBLE_EQ(t.RowValue(1, 4).toDouble(), 0.5) << "un campo de hora guarda solo la hora";
  EXPECT_EQ(t.RowValue(2, 0).toLongLong(), 1);
  // Dates are kept as a double day count, and the parsed text lies 30 seconds after fecha.
  EXPECT_EQ(t.RowValue(2, 1).metaType().id(), QMetaType::Double);
  EXPECT_NEAR((t.RowValue(2, 1).toDouble() - fecha.value) * kSecondsPerDay, 30.0, 1e-6);
  EXPECT_EQ(t.RowValue(2, 2).toString(), QStringLiteral("B2"));
  EXPECT_FALSE(t.RowValue(2, 3).isValid());
  EXPECT_NEAR(t.RowValue(2, 4).toDouble() * kSecondsPerDay, 90.0, 1e-6);

  // A record with fewer values than fields is refused, and the row count stays at 3.
  EXPECT_THROW(t.AppendRecord({qlonglong(1)}), EDatabaseError) << "un valor por campo";
  EXPECT_EQ(t.RecordCount(), 3);
}

// A cell whose source held no value of its field is marked: a misfit of a bulk append (null), a stand-in
// given by the caller (kept), and a negative time of day, which would otherwise wrap to 23:59:40. The
// mark follows its row through sorting and deleting, and a value set later clears it.
TEST(MemTable, InvalidCellsAreMarkedAndTheMarkFollowsTheRow) {
  TMemTable t;
  AddReportFields(t);  // Seleccionado, Fecha, Clave, ID, DurAire
  t.Open();
  const TDateTime midnight = TDateTime::FromDate(2024, 3, 1);
  // Five default cells, of which only Fecha and ID are given. The caller flags Fecha invalid, and
  // that keeps its value.
  std::vector<TCellValue> cells(5);
  cells[1].SetNumber(midnight.value);
  cells[1].invalid = true;
  cells[3].SetNumber(3);
  t.AppendRecord(std::span<const TCellValue>(cells));
  // The negative time of day in this record and the text in the integer field of the next one are
  // the two misfits marked here.
  t.AppendRecord(
      {qlonglong(1), midnight.value + 0.5, QStringLiteral("B"), qlonglong(1), QStringLiteral("-00:00:20")});
  t.AppendRecord({QStringLiteral("uno"), midnight.value + 0.25, QStringLiteral("C"), qlonglong(2), 0.001});
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_TRUE(t.IsInvalid(0, 1));
  EXPECT_DOUBLE_EQ(t.RowValue(0, 1).toDouble(), midnight.value) << "la marca no cambia el valor";
  EXPECT_TRUE(t.IsInvalid(1, 4));
  EXPECT_FALSE(t.RowValue(1, 4).isValid()) << "una hora negativa no se guarda como 23:59:40";
  EXPECT_TRUE(t.IsInvalid(2, 0));
  EXPECT_FALSE(t.IsInvalid(2, 1));
  EXPECT_FALSE(t.IsInvalid(5, 1)) << "fuera de la tabla";

  // Marks are then found by the new row numbers: ID 1's DurAire at row 0, ID 2's Seleccionado at
  // row 1 and ID 3's Fecha at row 2.
  t.SortOnFields(QStringLiteral("ID"));  // rows now: ID 1, 2, 3
  EXPECT_TRUE(t.IsInvalid(0, 4));
  EXPECT_TRUE(t.IsInvalid(1, 0));
  EXPECT_TRUE(t.IsInvalid(2, 1));
  EXPECT_FALSE(t.IsInvalid(2, 4));
  t.MoveTo(0);
  // Deleting row 0 shifts the other rows up by one, and their marks move with them.
  t.Delete();
  EXPECT_TRUE(t.IsInvalid(0, 0));
  EXPECT_TRUE(t.IsInvalid(1, 1));
  t.MoveTo(1);
  t.Edit();
  t.FieldByName(QStringLiteral("Fecha")).SetDateTime(TDateTime::FromDateTime(2024, 3, 1, 6, 0, 0));
  t.Post();
  EXPECT_FALSE(t.IsInvalid(1, 1)) << "un valor nuevo quita la marca";
  EXPECT_TRUE(t.IsInvalid(0, 0));

  // Through a setter, a negative time throws instead of being marked.
  t.Edit();
  EXPECT_THROW(t.FieldByName(QStringLiteral("DurAire")).SetString(QStringLiteral("-00:00:20")),
               EDatabaseError);
  t.Cancel();
}

TEST(MemTable, OpeningRejectsUnknownTypesAndDuplicateNames) {
  TMemTable unknown;
  // Both faults show up at Open, not at AddField. Names compare ignoring case, so Clave and CLAVE
  // clash.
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
  // Sorts on Fecha first, then on ID within equal dates: the 9:00 rows give 3 and 5, and the 10:00
  // rows give 1 and 2.
  t.SortOnFields(QStringLiteral("Fecha;ID"));
  QList<int> ids;
  for (t.First(); !t.Eof(); t.Next()) ids << t.FieldByName(QStringLiteral("ID")).AsInteger();
  EXPECT_EQ(ids, (QList<int>{3, 5, 1, 2}));
  // After this sort on Clave with both flags set, the current row holds d, the greatest of the
  // four keys.
  t.SortOnFields(QStringLiteral("clave"), true, true);
  EXPECT_EQ(t.FieldByName(QStringLiteral("Clave")).AsString(), QStringLiteral("d"));
  // Closing drops the rows, so reopening starts with none and at end of file.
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

  // While the controls are disabled the model neither sees nor hears of the 100 appends.
  // EnableControls then sends one reset instead of 100 row insertions.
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

  // With the controls enabled again, one append is one rowsInserted.
  AddRow(t, TDateTime::FromDate(2024, 1, 2), 100, QStringLiteral("nuevo"));
  EXPECT_EQ(inserts, 1);
  // Only the named field, matched ignoring case, accepts setData. The refused call emits no
  // dataChanged, so the count stays at 1.
  model.SetEditableFields({QStringLiteral("seleccionado")});
  EXPECT_TRUE(model.setData(model.index(3, 0), 1));
  EXPECT_FALSE(model.setData(model.index(3, 2), QStringLiteral("x"))) << "columna de solo lectura";
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.RowValue(3, 0).toLongLong(), 1);
}

// A reference copy of every row checked against the table after appends from reused buffers, many text
// edits (the column compacts its characters), deletions and a sort on text with nulls.
TEST(MemTable, TextValuesSurviveEditsDeletionsAndSorting) {
  TMemTable t;
  // Clave keeps only 8 characters, which is why the expected texts below are cut with left(8).
  t.AddField(QStringLiteral("Clave"), TFieldType::ftString, 8);
  t.AddField(QStringLiteral("Nota"), TFieldType::ftMemo);
  t.AddField(QStringLiteral("Activo"), TFieldType::ftBoolean);
  t.AddField(QStringLiteral("Dato"), TFieldType::ftBlob);
  t.Open();
  struct Row {
    QVariant clave, nota, activo, dato;
  };
  std::vector<Row> expected;
  const QString longNote(40000, u'ñ');  // longer than one storage block
  QString buffer;
  for (int i = 0; i < 6000; ++i) {
    std::vector<TCellValue> cells(4);
    buffer = QStringLiteral("clave-%1-sobrante").arg(i);
    // Every seventh row leaves Clave null, and the sort below puts those rows first.
    if (i % 7 != 0) cells[0].SetText(buffer);
    const QString note = i == 4321 ? longNote : QStringLiteral("nota %1").arg(i);
    cells[1].SetText(note);
    cells[2].SetNumber(i % 2);
    t.AppendRecord(std::span<const TCellValue>(cells));
    // Overwriting the buffer after the append proves the table kept no reference to it.
    buffer.fill(u'#');  // the table keeps its own copy
    expected.push_back(
        {i % 7 != 0 ? QVariant(QStringLiteral("clave-%1-sobrante").arg(i).left(8)) : QVariant(), note,
         QVariant(i % 2 == 1), QVariant()});
  }
  // A binary value with a zero byte goes in through the variant form of AppendRecord. Only this
  // row has Dato set.
  t.AppendRecord({QStringLiteral("bin"), QVariant(), true, QByteArray("\x00\x01\x02", 3)});
  expected.push_back({QStringLiteral("bin"), QVariant(), true, QByteArray("\x00\x01\x02", 3)});

  // Five rounds rewrite the note of every third row, which is 2001 of the 6001 rows each round.
  for (int round = 0; round < 5; ++round)
    for (int row = 0; row < t.RecordCount(); row += 3) {
      t.MoveTo(row);
      t.Edit();
      const QString note = QStringLiteral("editada %1 %2").arg(round).arg(row);
      t.FieldByName(QStringLiteral("Nota")).SetString(note);
      t.Post();
      expected[size_t(row)].nota = note;
    }
  // Rows are deleted from the highest index down, so each erase on expected removes the same row
  // as in the table.
  for (const int row : {5999, 4000, 17, 0}) {
    t.MoveTo(row);
    t.Delete();
    expected.erase(expected.begin() + row);
  }

  const auto check = [&](const char* stage) {
    ASSERT_EQ(t.RecordCount(), int(expected.size())) << stage;
    for (int row = 0; row < t.RecordCount(); ++row) {
      const Row& e = expected[size_t(row)];
      ASSERT_EQ(t.RowValue(row, 0), e.clave) << stage << " fila " << row;
      ASSERT_EQ(t.RowValue(row, 1), e.nota) << stage << " fila " << row;
      ASSERT_EQ(t.RowValue(row, 2), e.activo) << stage << " fila " << row;
      ASSERT_EQ(t.RowValue(row, 3), e.dato) << stage << " fila " << row;
    }
  };
  check("tras editar y borrar");
  // Row 4321 is not a multiple of 3 and was not deleted, so its 40000-character note must still be
  // there whole.
  EXPECT_TRUE(
      std::any_of(expected.begin(), expected.end(), [&](const Row& r) { return r.nota == longNote; }));

  t.SortOnFields(QStringLiteral("Clave;Nota"));
  // The reference sort puts nulls first, then compares Clave and after it Nota ignoring case.
  // Equal rows keep their order.
  std::stable_sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
    if (a.clave.isValid() != b.clave.isValid()) return !a.clave.isValid();
    const int c = a.clave.toString().compare(b.clave.toString(), Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return a.nota.toString().compare(b.nota.toString(), Qt::CaseInsensitive) < 0;
  });
  check("tras ordenar");
}

// A table filled elsewhere (another thread's) is handed over whole: its own fields replace the target's,
// the rows and the current row come along, views see one reset, and the source is left closed and empty.
TEST(MemTableModel, TakingAnotherTablesContentIsOneReset) {
  // The target starts with a different field and one posted row, so the checks below can show that
  // both are replaced.
  TMemTable target;
  target.AddField(QStringLiteral("Anterior"), TFieldType::ftString, 10);
  target.Open();
  target.Append();
  target.Fields(0).SetString(QStringLiteral("viejo"));
  target.Post();
  TMemTableModel model(&target);
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

  TMemTable source;
  AddReportFields(source);
  source.Open();
  for (int i = 0; i < 3; ++i)
    AddRow(source, TDateTime::FromDate(2024, 1, 1 + i), i, QStringLiteral("k%1").arg(i));
  source.MoveTo(1);
  // An unsaved edit is pending when TakeFrom runs. Afterwards the target is back in browse state
  // and that edit is gone with the old rows.
  target.Edit();
  target.Fields(0).SetString(QStringLiteral("sin guardar"));

  // One reset covers the whole hand-over, and the source's current row 1 comes along.
  target.TakeFrom(source);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("k2"));
  EXPECT_EQ(target.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(target.CurrentRow(), 1);
  EXPECT_EQ(target.FieldByName(QStringLiteral("Clave")).AsString(), QStringLiteral("k1"));
  // The old field is gone, and lookups now find the source's fields.
  EXPECT_EQ(target.FindField(QStringLiteral("Anterior")), nullptr);
  // The fields now belong to the target: writing through them changes the target.
  target.Edit();
  target.FieldByName(QStringLiteral("Clave")).SetString(QStringLiteral("nuevo"));
  target.Post();
  EXPECT_EQ(target.RowValue(1, 2).toString(), QStringLiteral("nuevo"));

  EXPECT_FALSE(source.Active());
  EXPECT_EQ(source.FieldCount(), 0);
  EXPECT_EQ(source.RecordCount(), 0);
  source.AddField(QStringLiteral("Otra"), TFieldType::ftInteger);
  source.Open();
  // The emptied source can take new fields and open again, with no rows carried over.
  EXPECT_EQ(source.RecordCount(), 0);

  // With the controls disabled the reset waits for them.
  TMemTable again;
  AddReportFields(again);
  again.Open();
  AddRow(again, TDateTime::FromDate(2024, 2, 1), 9, QStringLiteral("k9"));
  target.DisableControls();
  target.TakeFrom(again);
  EXPECT_EQ(resets, 1);
  target.EnableControls();
  // The single deferred reset arrives on enable, with the one row of again.
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(model.rowCount(), 1);
}
