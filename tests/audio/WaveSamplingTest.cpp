// Waveform sampling: about 2000 positive peaks read once through the file by a background thread.
#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "audio/IntegerList.h"
#include "audio/MvkDXPlayer.h"
#include "audio/WaveSampling.h"

TEST(WaveSampling, GivesTwoThousandPeaksThatFollowTheSound) {
  TIntegerList list;
  ASSERT_TRUE(ObtenerMuestras(AudioFixtures::ToneWithQuietTail(1.0, 1.0), list));
  ASSERT_GE(list.Count(), 2000);
  EXPECT_LE(list.Count(), 2001);
  EXPECT_GT(list.Item(100), 10000);  // the tone, at half scale
  EXPECT_LT(list.Item(1990), 200);   // the quiet tail
  EXPECT_GE(list.Max(), list.Item(100));
}

TEST(WaveSampling, FailsForFilesTooShortOrUnreadable) {
  TIntegerList list;
  list.Add(5);
  EXPECT_FALSE(ObtenerMuestras(AudioFixtures::Silence(0.05), list));  // 1600 bytes: blocks of 0 bytes
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(ObtenerMuestras(AudioFixtures::Damaged(), list));
}

TEST(IntegerList, ReportsEveryChangeAndItsMaximum) {
  TIntegerList list;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  EXPECT_EQ(list.Max(), 0);
  list.Add(-4);
  EXPECT_EQ(list.Max(), 0);
  list.Add(7);
  list.Add(3);
  EXPECT_EQ(list.Max(), 7);
  list.Clear();
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(list.Count(), 0);
}
