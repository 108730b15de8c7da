/*
 * Tests the MySQL schema engine. A TDBObjectDefinition is built with IniciaTabla, AgregaIndexada
 * and TerminaDefinicion, and RevisaObjeto then creates, widens, adds, drops or scripts columns,
 * foreign keys, engines and views to match it. Other tests cover the version guard kept in
 * VersionesProgramas, the activity log with its purge of old rows, and the order of KnownTables.
 * TSchemaTest clears the recorder and calls ReiniciaVersionDB before each test, and live shapes
 * are read back with SHOW FULL COLUMNS or SHOW CREATE TABLE. TVersionGuardTest stores a newer
 * version and a revert code first, then runs each answer to the guard's question as a separate
 * parameterised test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <deque>

#include "MySqlFixture.h"
#include "RecordingInteraction.h"
#include "db/DBError.h"
#include "db/ObjectDefinition.h"
#include "db/SchemaEngine.h"
#include "db/VersionGuard.h"
#include "support/IniFile.h"
#include "support/ProcessUser.h"
#include "support/ProgramInfo.h"

namespace {
// "Name type" of each live column, in table order.
QStringList Columns(TDBConnection& c, const QString& table) {
  // Each entry is "Field Type", for example "Clave varchar(20)". Defaults and nullability are left
  // out, so comparisons cover names and types only.
  QStringList names;
  for (auto q = AbrirQry(&c, QStringLiteral("SHOW FULL COLUMNS FROM ") + table); !q->Eof(); q->Next())
    names << q->AsString(QStringLiteral("Field")) + u' ' + q->AsString(QStringLiteral("Type"));
  return names;
}

// Builds table R03 with an ID primary key, an indexed Fecha, Clave of the given type, and Cuenta.
// Changing the Clave type lets a test widen one column and leave the rest as they were.
TDBObjectDefinition ReportDefinition(const QString& clave) {
  TDBObjectDefinition d;
  IniciaTabla(d, QStringLiteral("R03"), scID | scPrimaryKey);
  AgregaIndexada(d, QStringLiteral("Fecha datetime default NULL"));
  d.Add(QStringLiteral("Clave ") + clave);
  d.Add(QStringLiteral("Cuenta integer(11) default NULL"));
  TerminaDefinicion(d);
  return d;
}
}  // namespace

// Checks the shape TerminaDefinicion produces: CREATE on the first line; the index name built from
// the field with its backticks dropped; and ")", the collation and the engine as the last three
// lines. The line just before ")" loses its trailing comma, while the first column line keeps one.
TEST(ObjectDefinition, BuildsATableDefinition) {
  TDBObjectDefinition d;
  IniciaTabla(d, QStringLiteral("T"), scID | scPrimaryKey | scTS | scBorrado | scExtra);
  d.Add(QStringLiteral("ID int(11) NOT NULL auto_increment"));  // already there: kept once by the end
  AgregaIndexada(d, QStringLiteral("`Fecha` datetime"), ikUnique);
  TerminaDefinicion(d);
  EXPECT_EQ(d.Lines.first(), QStringLiteral("CREATE TABLE T ("));
  EXPECT_TRUE(d.Lines.contains(QStringLiteral("UNIQUE INDEX IDXFecha(Fecha)")));
  EXPECT_EQ(d.Lines.at(d.Lines.size() - 3), QStringLiteral(")"));
  EXPECT_EQ(d.Lines.at(d.Lines.size() - 2), QStringLiteral("COLLATE='utf8_general_ci'"));
  EXPECT_EQ(d.Lines.last(), QStringLiteral("ENGINE=MyISAM;"));
  EXPECT_FALSE(d.Lines.at(d.Lines.size() - 4).endsWith(u','));
  EXPECT_TRUE(d.Lines.at(1).endsWith(u','));
}

class TSchemaTest : public TMySqlTest {
 protected:
  void SetUp() override {
    TMySqlTest::SetUp();
    Recorder().Clear();
    // Resets the version state kept by the guard, so the check in each test runs again instead of
    // reusing an earlier test's result.
    ReiniciaVersionDB();
  }
  // Checks one object with the fixture's MySQL credentials. When drop is true, live columns the
  // definition lacks are dropped; WidensAColumnAddsAndDropsColumns shows Sobra going.
  void Revisa(TDBObjectDefinition d, bool drop = false) {
    RevisaObjeto(host_, database_, user_, password_, d, drop, true);
  }
};

TEST_F(TSchemaTest, CreatesThenLeavesAnEqualTableAlone) {
  Revisa(ReportDefinition(QStringLiteral("varchar(20) default NULL")));
  EXPECT_EQ(Columns(*db_, QStringLiteral("R03")),
            (QStringList{QStringLiteral("ID int(11)"), QStringLiteral("Fecha datetime"),
                         QStringLiteral("Clave varchar(20)"), QStringLiteral("Cuenta int(11)")}));
  SetSchemaChanged(false);
  Revisa(ReportDefinition(QStringLiteral("varchar(20) default NULL")));
  EXPECT_FALSE(SchemaChanged()) << "integer(11) default NULL es int(11) nullable; IDXFecha ya existe";
  EXPECT_TRUE(Recorder().messages.empty());
}

// Outside changes add Sobra and drop Cuenta. One revision with drop set must remove Sobra, bring
// Cuenta back in its place and widen Clave to 30.
TEST_F(TSchemaTest, WidensAColumnAddsAndDropsColumns) {
  Revisa(ReportDefinition(QStringLiteral("varchar(20) default NULL")));
  EjecutaSQL(db_.get(), QStringLiteral("ALTER TABLE R03 ADD COLUMN Sobra int"));
  EjecutaSQL(db_.get(), QStringLiteral("ALTER TABLE R03 DROP COLUMN Cuenta"));
  Revisa(ReportDefinition(QStringLiteral("varchar(30) default NULL")), true);
  EXPECT_EQ(Columns(*db_, QStringLiteral("R03")),
            (QStringList{QStringLiteral("ID int(11)"), QStringLiteral("Fecha datetime"),
                         QStringLiteral("Clave varchar(30)"), QStringLiteral("Cuenta int(11)")}));
  EXPECT_TRUE(SchemaChanged());
}

TEST_F(TSchemaTest, FailedStatementIsScriptedShownAndSkipped) {
  Revisa(ReportDefinition(QStringLiteral("varchar(20) default NULL")));
  TDBObjectDefinition d = ReportDefinition(QStringLiteral("varchar(20) default NULL"));
  // Inserting at 2 and 3 puts the two new columns after ID. Mala's type does not exist, so its
  // ALTER fails, is saved to DEBUG/CreateTable_R03_Mala.sql and shown once, and Buena is still
  // added.
  d.Lines.insert(2, QStringLiteral("Mala tipoquenoexiste,"));
  d.Lines.insert(3, QStringLiteral("Buena int(11) default NULL,"));
  Revisa(d);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(
      QStringLiteral("No fué posible crear la columna Mala de la tabla: R03\r\nError: ESQLError\r\n")));
  EXPECT_TRUE(QFile::exists(HomePath(QStringLiteral("DEBUG/CreateTable_R03_Mala.sql"))));
  EXPECT_TRUE(Columns(*db_, QStringLiteral("R03")).contains(QStringLiteral("Buena int(11)")));
}

TEST_F(TSchemaTest, ForeignKeysAndEngineOnInnoDB) {
  TDBObjectDefinition parent;
  IniciaTabla(parent, QStringLiteral("Padre"), scID | scPrimaryKey);
  // The engine line added before TerminaDefinicion becomes the definition's last line, which is
  // why the child's Lines.last() can be swapped for ENGINE=InnoDB later.
  parent.Add(QStringLiteral("ENGINE=InnoDB;"));
  TerminaDefinicion(parent);
  Revisa(parent);
  TDBObjectDefinition child;
  IniciaTabla(child, QStringLiteral("Hijo"), scID | scPrimaryKey);
  child.Add(QStringLiteral("IDPadre int(11) default NULL"));
  child.Add(QStringLiteral("ENGINE=MyISAM;"));
  TerminaDefinicion(child);
  Revisa(child);
  // Index 3 falls after IDPadre. The key needs InnoDB on both tables, so the same revision must
  // change Hijo's engine and add the constraint.
  child.Lines.insert(3, QStringLiteral("FOREIGN KEY (IDPadre) REFERENCES Padre (ID) ON DELETE CASCADE,"));
  child.Lines.last() = QStringLiteral("ENGINE=InnoDB;");
  Revisa(child);
  auto q = AbrirQry(db_.get(), QStringLiteral("show create table Hijo"));
  const QString create = q->Value(1).toString();
  EXPECT_TRUE(create.contains(QStringLiteral("ENGINE=InnoDB")));
  // MySQL may write the referenced table in lower case, so this match ignores case.
  EXPECT_TRUE(
      create.contains(QStringLiteral("REFERENCES `padre` (`ID`) ON DELETE CASCADE"), Qt::CaseInsensitive))
      << create.toStdString();
  SetSchemaChanged(false);
  Revisa(child);
  EXPECT_TRUE(Recorder().messages.empty());
}

// A view using a bare UNION must be refused with EDatabaseError. The same view with UNION ALL is
// created and returns both rows.
TEST_F(TSchemaTest, UnionWithoutDistinctOrAllIsRefused) {
  TDBObjectDefinition view;
  view.ObjectType = otView;
  view.ObjectName = QStringLiteral("V");
  view.Add(QStringLiteral("CREATE VIEW V AS SELECT 1 AS A UNION SELECT 2"));
  EXPECT_THROW(Revisa(view), EDatabaseError);
  view.Lines[0] = QStringLiteral("CREATE VIEW V AS SELECT 1 AS A UNION ALL SELECT 2");
  Revisa(view);
  EXPECT_EQ(AbrirQry(db_.get(), QStringLiteral("SELECT COUNT(*) FROM V"))->Value(0).toInt(), 2);
}

TEST_F(TSchemaTest, VersionGuardRecordsFirstUseAndStopsOnANewerDatabase) {
  // The first check records this program's version under CLARIGOS and returns true. After a reset,
  // the same version returns false.
  EXPECT_TRUE(RevisaVersionEnHost(host_, database_, user_, password_));
  auto q = AbrirQry(db_.get(),
                    QStringLiteral("SELECT Version FROM VersionesProgramas WHERE Programa = 'CLARIGOS'"));
  EXPECT_EQ(q->Value(0).toString(), GetProgramVersion());
  ReiniciaVersionDB();
  EXPECT_FALSE(RevisaVersionEnHost(host_, database_, user_, password_)) << "misma versión: nada que revisar";

  // Now the stored version is newer. Answering Ignorar and typing the revert code lets the check
  // go on and sets the stored version to "0". The ini file must not hold the plain code.
  EjecutaSQL(db_.get(), QStringLiteral("UPDATE VersionesProgramas SET Version = '99.1.0.0'"));
  ReiniciaVersionDB();
  QString iniError;
  ASSERT_TRUE(SetRevertCode(QStringLiteral("secreto"), iniError)) << iniError.toStdString();
  Recorder().confirmAnswers = {false};  // Ignorar
  Recorder().passwordAnswers = {QStringLiteral("secreto")};
  EXPECT_TRUE(RevisaVersionEnHost(host_, database_, user_, password_));
  EXPECT_EQ(
      AbrirQry(db_.get(), QStringLiteral("SELECT Version FROM VersionesProgramas"))->Value(0).toString(),
      QStringLiteral("0"));
  EXPECT_FALSE(TIniFile(GetIniFileName())
                   .ReadString(QStringLiteral("CONFIG"), QStringLiteral("CodigoReversion"))
                   .contains(QStringLiteral("secreto")));
}

TEST_F(TSchemaTest, ActivityRowsAreWrittenAndOldOnesPurged) {
  const qlonglong id = RegistraActividad(db_.get(), QStringLiteral("Prueba 'uno'"), QStringLiteral("ana"),
                                         QStringLiteral("Estación"), 4);
  EXPECT_GT(id, 0);
  EjecutaSQL(db_.get(),
             QStringLiteral(
                 "INSERT INTO ActivityLog (Accion, TS) VALUES ('vieja', DATE_SUB(NOW(), INTERVAL 3 MONTH))"));
  // VersionDB, run after a reset, is what purges the row inserted as three months old, so only the
  // row just written is left.
  ReiniciaVersionDB();
  VersionDB(*db_, database_);
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion, Objeto, IDObjeto FROM ActivityLog"));
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")), QStringLiteral("Prueba 'uno'"));
  EXPECT_EQ(q->AsString(QStringLiteral("Objeto")), QStringLiteral("Estación"));
}

// KnownTables must list AccionesUnicas before ActivityLog, and ActivityLog before
// VersionesProgramas.
TEST(KnownTables, StartWithTheSharedTablesOfTheMakersPrograms) {
  const QStringList known = KnownTables();
  const qsizetype acciones = known.indexOf(QStringLiteral("AccionesUnicas"));
  const qsizetype activity = known.indexOf(QStringLiteral("ActivityLog"));
  const qsizetype versiones = known.indexOf(QStringLiteral("VersionesProgramas"));
  ASSERT_GE(acciones, 0);
  EXPECT_LT(acciones, activity);
  EXPECT_LT(activity, versiones);
}

// MySQL reports integer columns with display widths, such as bigint(20) or int(10) unsigned. The
// engine must count these as equal to the widthless definitions, or every later check would alter
// them again.
TEST_F(TSchemaTest, IntegerColumnsReadBackWithTheirDisplayWidthAreLeftAlone) {
  TDBObjectDefinition d;
  IniciaTabla(d, QStringLiteral("Enteros"), scID | scPrimaryKey);
  for (const char* line :
       {"Canal bigint default NULL", "Grande bigint unsigned default NULL", "Sin int unsigned default NULL",
        "Medio mediumint default NULL", "Chico smallint unsigned default NULL",
        "Byte tinyint unsigned default NULL", "Cuenta integer default NULL"})
    d.Add(QLatin1String(line));
  TerminaDefinicion(d);
  Revisa(d);
  EXPECT_EQ(Columns(*db_, QStringLiteral("Enteros")),
            (QStringList{QStringLiteral("ID int(11)"), QStringLiteral("Canal bigint(20)"),
                         QStringLiteral("Grande bigint(20) unsigned"), QStringLiteral("Sin int(10) unsigned"),
                         QStringLiteral("Medio mediumint(9)"), QStringLiteral("Chico smallint(5) unsigned"),
                         QStringLiteral("Byte tinyint(3) unsigned"), QStringLiteral("Cuenta int(11)")}));
  SetSchemaChanged(false);
  Revisa(d);
  EXPECT_FALSE(SchemaChanged()) << "nothing is altered again on the next check";
  EXPECT_TRUE(Recorder().messages.empty());
}

// With no user given, the row names the account the process runs under; a given user is stored as
// it is.
TEST_F(TSchemaTest, ActivityWithoutAUserNamesTheAccountTheProgramRunsUnder) {
  ASSERT_FALSE(GetProcessUserName().isEmpty());
  RegistraActividad(db_.get(), QStringLiteral("Sin usuario"));
  RegistraActividad(db_.get(), QStringLiteral("Con usuario"), QStringLiteral("ana"));
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion, Usuario FROM ActivityLog ORDER BY ID"));
  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->AsString(QStringLiteral("Usuario")), GetProcessUserName());
  q->Next();
  EXPECT_EQ(q->AsString(QStringLiteral("Usuario")), QStringLiteral("ana"));
}

// The version guard's question on a database last used by a newer version. Asking the program to end
// lasts for the rest of the process, as it does in the program, so each answer is a test of its own (CTest
// runs every test in its own process).
struct TGuardAnswer {
  // Becomes the test's name suffix through the name generator of INSTANTIATE_TEST_SUITE_P.
  const char* name;
  bool accept;                    // "Aceptar"; else "Ignorar"
  std::deque<QString> passwords;  // none: the prompt is cancelled
  bool goesOn;                    // the schema check is to go on
  // The version expected in VersionesProgramas after the answer.
  const char* storedAfter;
  // The message texts expected to be shown, in order.
  QStringList messages;
};

class TVersionGuardTest : public TSchemaTest, public ::testing::WithParamInterface<TGuardAnswer> {
 protected:
  void SetUp() override {
    TSchemaTest::SetUp();
    // If the base fixture skipped the test, the rest of the setup must not touch the database.
    if (IsSkipped()) return;
    // VersionDB records the current version first, and the row is then overwritten with a newer
    // one so that the guard asks its question.
    VersionDB(*db_, database_);
    EjecutaSQL(db_.get(), QStringLiteral("UPDATE VersionesProgramas SET Version = '99.1.0.0'"));
    ReiniciaVersionDB();
    QString iniError;
    ASSERT_TRUE(SetRevertCode(QStringLiteral("secreto"), iniError)) << iniError.toStdString();
  }
  QString Stored() {
    return AbrirQry(db_.get(), QStringLiteral("SELECT Version FROM VersionesProgramas"))->Value(0).toString();
  }
};

TEST_P(TVersionGuardTest, AnswersTheQuestionWithButtonsCaptionedAsItsText) {
  const TGuardAnswer& answer = GetParam();
  Recorder().confirmAnswers = {answer.accept};
  Recorder().passwordAnswers = answer.passwords;
  int closes = 0;
  // When the check does not go on, the close callback must run exactly once, with exit code 0.
  const bool goesOn = RevisaVersionEnHost(host_, database_, user_, password_, [&closes](int code) {
    EXPECT_EQ(code, 0);
    ++closes;
  });
  EXPECT_EQ(goesOn, answer.goesOn);
  ASSERT_EQ(Recorder().choiceButtons,
            (std::vector<QStringList>{{QStringLiteral("Aceptar"), QStringLiteral("Ignorar")}}));
  EXPECT_TRUE(Recorder().questions.first().endsWith(QStringLiteral(
      "Presione Aceptar para cerrar el programa, Ignorar para revertir la base de datos a esta "
      "version del programa (Requiere contraseña).")));
  // Ignorar leads to a second question, the password prompt, while Aceptar asks nothing more.
  EXPECT_EQ(Recorder().questions.size(), answer.accept ? 1 : 2) << "the code is asked only to revert";
  QStringList shown;
  for (const auto& m : Recorder().messages) shown << m.text;
  EXPECT_EQ(shown, answer.messages);
  EXPECT_EQ(Stored(), QLatin1String(answer.storedAfter));
  EXPECT_EQ(ProgramTerminating(), !answer.goesOn);
  EXPECT_EQ(closes, answer.goesOn ? 0 : 1);
}

// Four cases. The right code goes on and stores "0". Aceptar stops and keeps the newer version. A
// code differing only in letter case is refused as a wrong password, and so is a cancelled prompt.
INSTANTIATE_TEST_SUITE_P(
    Answers, TVersionGuardTest,
    ::testing::Values(
        TGuardAnswer{"IgnorarConLaClave", false, {QStringLiteral("secreto")}, true, "0", {}},
        TGuardAnswer{"Aceptar", true, {}, false, "99.1.0.0", {}},
        TGuardAnswer{"IgnorarConOtraClave",
                     false,
                     {QStringLiteral("Secreto")},
                     false,
                     "99.1.0.0",
                     {QStringLiteral("Contraseña equivocada")}},
        TGuardAnswer{
            "IgnorarSinClave", false, {}, false, "99.1.0.0", {QStringLiteral("Contraseña equivocada")}}),
    [](const ::testing::TestParamInfo<TGuardAnswer>& info) { return std::string(info.param.name); });
