#include <gtest/gtest.h>

#include "MySqlFixture.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Soundex.h"

namespace {
struct TCode {
  const char* name;
  const char* code;
};
// Standard American Soundex codes, and how accents, blanks and letterless texts count.
const TCode kCodes[] = {
    {"Robert", "R163"},    {"Rupert", "R163"},    {"Rubin", "R150"},    {"Ashcraft", "A261"},
    {"Ashcroft", "A261"},  {"Tymczak", "T522"},   {"Pfister", "P236"},  {"Honeyman", "H555"},
    {"Lee", "L000"},       {"lloyd", "L300"},     {"Estéreo", "E236"},  {"Ñúñez", "N520"},
    {"Gutiérrez", "G362"}, {"Radio Uno", "R350"}, {"  xe-w 1", "X000"}, {"", ""},
    {"123 #", ""},
};
}  // namespace

TEST(Soundex, StandardFourCharacterCodes) {
  for (const TCode& c : kCodes)
    EXPECT_EQ(Soundex(QString::fromUtf8(c.name)), QString::fromLatin1(c.code)) << c.name;
}

TEST(Soundex, EverySQLiteConnectionAnswersSoundex) {
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/s.db"));
  db.Connect();
  for (const TCode& c : kCodes) {
    auto q = AbrirQry(&db, QStringLiteral("SELECT SOUNDEX('%1') AS Codigo").arg(QString::fromUtf8(c.name)));
    EXPECT_EQ(q->AsString(QStringLiteral("Codigo")), QString::fromLatin1(c.code)) << c.name;
  }
  auto nulls = AbrirQry(&db, QStringLiteral("SELECT SOUNDEX(NULL) IS NULL AS Nulo"));
  EXPECT_EQ(nulls->Value(QStringLiteral("Nulo")).toInt(), 1);
  // A connection opened again gets the function again.
  db.Disconnect();
  db.Connect();
  EXPECT_EQ(AbrirQry(&db, QStringLiteral("SELECT SOUNDEX('Robert')"))->Value(0).toString(),
            QStringLiteral("R163"));
}

class SoundexMySql : public TMySqlTest {};

// The similar-name check compares codes within one database, so on MySQL its own SOUNDEX serves. For
// plain names both agree; MySQL's own variant differs from the standard code on longer names and on
// letters kept apart by H, W or vowels (Ashcraft gives A2613 there, Honeyman H500).
TEST_F(SoundexMySql, PlainNamesGiveTheSameCodeAsMySQL) {
  for (const char* name : {"Robert", "Rupert", "Rubin", "Lee", "Radio"}) {
    auto q = AbrirQry(db_.get(), QStringLiteral("SELECT SOUNDEX('%1')").arg(QString::fromLatin1(name)));
    EXPECT_EQ(q->Value(0).toString(), Soundex(QString::fromLatin1(name))) << name;
  }
}
