// "Mostrar" loads on a thread of its own that its loader owns: the station is read on the main thread, the
// messages are kept for the caller to show once its progress window has closed, the rows are handed over only
// when the latest load ends by itself, and a load given up reaches nobody and ends with its loader.
#include <QCoreApplication>
#include <QTest>

#include "ReportLoaderFixture.h"
#include "db/MemTable.h"
#include "log/ReportLoader.h"

TEST_F(ReportLoaderTest, TheThreadAsksTheMainThreadForTheStationShowsItsMessagesThereAndHandsTheRowsOver) {
  WriteDay(QDate(2024, 1, 2), 4);
  TReportLoader loader;
  bool ended = false;
  loader.Start(callbacks_, Day(QDate(2024, 1, 2), QDate(2024, 1, 2)), TReportStation{kDalet, "XEABC"},
               [&] { ended = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kHangMs));
  EXPECT_TRUE(loader.Result());
  TMemTable report;
  report.TakeFrom(loader.Rows());
  ASSERT_EQ(report.RecordCount(), 4);
  EXPECT_EQ(report.FieldByName(QStringLiteral("Clave")).AsString(), "K0");
  EXPECT_EQ(loader.Rows().FieldCount(), 0);
  ASSERT_FALSE(readerThreads_.isEmpty());
  for (QThread* thread : std::as_const(readerThreads_))
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
  EXPECT_TRUE(Recorder().messages.empty());

  // A load that fails keeps what it would tell, in its own words, for the caller.
  ended = false;
  loader.Start(callbacks_, Day(QDate(2024, 2, 1), QDate(2024, 2, 1)), TReportStation{kDalet, "XEABC"},
               [&] { ended = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kHangMs));
  EXPECT_FALSE(loader.Result());
  EXPECT_TRUE(Recorder().messages.empty());
  ASSERT_EQ(loader.Messages().size(), 1u);
  EXPECT_EQ(loader.Messages()[0].kind, TMessageKind::Error);
  EXPECT_TRUE(loader.Messages()[0].text.startsWith(
      QString::fromUtf8("No se encontró ningún archivo de reporte para las fechas elegidas:")));
}

// A second "Mostrar" while the first still waits on its booth gives the first up: only the second's end
// and rows arrive, also after the first has ended too.
TEST_F(ReportLoaderTest, OnlyTheLatestLoadReachesTheCaller) {
  ASSERT_TRUE(booth_.Listening());
  TIniFile(GetIniFileName())
      .WriteString(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"), QStringLiteral("60"));
  WriteDay(QDate(2024, 1, 2), 2);
  TReportLoader loader;
  int firstEnds = 0;
  int secondEnds = 0;
  loader.Start(callbacks_, Day(QDate(2024, 1, 2), QDate(2024, 1, 2)), TReportStation{kBooth, "XECABINA"},
               [&] { ++firstEnds; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return booth_.Waiting() == 1; }, kHangMs));
  loader.Start(callbacks_, Day(QDate(2024, 1, 2), QDate(2024, 1, 2)), TReportStation{kDalet, "XEABC"},
               [&] { ++secondEnds; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return secondEnds == 1; }, kHangMs));
  EXPECT_EQ(loader.Running(), 1);  // the first, still in its connection attempt
  booth_.DropClients();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loader.Running() == 0; }, kHangMs));
  QCoreApplication::processEvents();
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(secondEnds, 1);
  EXPECT_TRUE(loader.Result());
  EXPECT_EQ(loader.Rows().RecordCount(), 2);
  EXPECT_EQ(booth_.Accepted(), 1);  // given up: no second attempt
  EXPECT_TRUE(Recorder().messages.empty());
}

// The loader owns its threads: going away it gives its loads up and waits for them, and nothing of them
// runs afterwards.
TEST_F(ReportLoaderTest, ALoaderThatGoesAwayEndsItsLoadsFirst) {
  ASSERT_TRUE(booth_.Listening());
  TIniFile(GetIniFileName())
      .WriteString(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"), QStringLiteral("60"));
  int ends = 0;
  {
    TReportLoader loader;
    loader.Start(callbacks_, Day(QDate(2024, 1, 2), QDate(2024, 1, 2)), TReportStation{kBooth, "XECABINA"},
                 [&] { ++ends; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return booth_.Waiting() == 1; }, kHangMs));
    EXPECT_EQ(loader.Running(), 1);
    // The attempt fails at once; the load, given up by the loader's end, tries no other.
    booth_.DropClients();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(booth_.Accepted(), 1);
  EXPECT_TRUE(Recorder().messages.empty());
}
