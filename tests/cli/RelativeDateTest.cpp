// Dates counted back from today (hoy, ayer, -N) wherever a command takes a date, on the fixture's fixed
// day (CLARIGOS_TODAY 2023-11-17): "list" over a station with one aired item per day shows which days
// were asked for.
#include <QRegularExpression>

#include "CliFixture.h"
#include "TestEnv.h"

class RelativeDateTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    AddDaletStation(kStation, QString(), QString());
    for (int day = 14; day <= 17; ++day)
      WriteDalet(kStation, QDate(2023, 11, day),
                 {{QStringLiteral("10:00:00"), 20, QStringLiteral("DIA%1").arg(day)}});
  }

  // The keys of the rows "list" prints for the dates given.
  TCliRun List(const QString& from, const QString& to,
               const QProcessEnvironment& extra = QProcessEnvironment()) const {
    return Cli({QStringLiteral("list"), QStringLiteral("--station"), kStation, QStringLiteral("--from"), from,
                QStringLiteral("--to"), to},
               extra);
  }

  static QStringList Keys(const TCliRun& run) {
    QStringList keys;
    static const QRegularExpression key(QStringLiteral("\\t(DIA\\d\\d)\\t"));
    for (const QString& line : run.OutLines())
      if (const QRegularExpressionMatch m = key.match(line); m.hasMatch()) keys << m.captured(1);
    return keys;
  }

  static inline const QString kStation = QStringLiteral("Radio Norte");
};

TEST_F(RelativeDateTest, TodayYesterdayAndDaysBackCountFromTheFixedDay) {
  struct TCase {
    QString from, to;
    QStringList keys;
  };
  const std::vector<TCase> cases{
      {QStringLiteral("hoy"), QStringLiteral("hoy"), {QStringLiteral("DIA17")}},
      {QStringLiteral("ayer"), QStringLiteral("ayer"), {QStringLiteral("DIA16")}},
      {QStringLiteral("-3"), QStringLiteral("-2"), {QStringLiteral("DIA14"), QStringLiteral("DIA15")}},
      {QStringLiteral("-1"), QStringLiteral("-0"), {QStringLiteral("DIA16"), QStringLiteral("DIA17")}},
      {QStringLiteral("2023-11-15"),
       QStringLiteral("ayer"),
       {QStringLiteral("DIA15"), QStringLiteral("DIA16")}},
      {QStringLiteral(" Ayer "), QStringLiteral("HOY"), {QStringLiteral("DIA16"), QStringLiteral("DIA17")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.from + QStringLiteral(" .. ") + c.to).toStdString());
    const TCliRun run = List(c.from, c.to);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(Keys(run), c.keys) << run.out.toStdString();
  }
}

TEST_F(RelativeDateTest, ADateThatNamesNoDayIsBadInput) {
  for (const QString& bad : {QStringLiteral("mañana"), QStringLiteral("-x"), QStringLiteral("+1"),
                             QStringLiteral("-123456"), QStringLiteral("16/11/2023"),
                             QStringLiteral("2023-11-31"), QStringLiteral("2023-11-16T10:00"), QString()}) {
    SCOPED_TRACE(bad.toStdString());
    const TCliRun run = List(bad, QStringLiteral("hoy"));
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("Fecha no válida en --from: %1 (use AAAA-MM-DD, hoy, ayer o -N).").arg(bad));
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  // "ayer" after "hoy" is a range that ends before it starts.
  const TCliRun backwards = List(QStringLiteral("hoy"), QStringLiteral("ayer"));
  EXPECT_EQ(backwards.code, 2);
  EXPECT_EQ(backwards.err.trimmed(), QStringLiteral("--to es anterior a --from."));
}

TEST_F(RelativeDateTest, TheSystemDateCountsUnlessTheTestClockIsSetAndAWrongClockIsRefused) {
  QProcessEnvironment wrong;
  wrong.insert(QStringLiteral("CLARIGOS_TODAY"), QStringLiteral("ayer"));
  const TCliRun refused = List(QStringLiteral("hoy"), QStringLiteral("hoy"), wrong);
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err.trimmed(), QStringLiteral("CLARIGOS_TODAY no es una fecha AAAA-MM-DD: ayer"));

  // Without the test clock, "hoy" is the system's day: a fixed date of the log is -N days back.
  QProcessEnvironment system;
  system.insert(QStringLiteral("CLARIGOS_TODAY"), QString());
  const qint64 back = QDate(2023, 11, 16).daysTo(QDate::currentDate());
  const TCliRun run = List(QStringLiteral("-%1").arg(back), QStringLiteral("-%1").arg(back), system);
  // The day may turn between the two readings of the date; then the run names the day after.
  const QStringList keys = Keys(run);
  EXPECT_TRUE(keys == QStringList{QStringLiteral("DIA16")} || keys == QStringList{QStringLiteral("DIA17")})
      << run.out.toStdString() << run.err.toStdString();
}
