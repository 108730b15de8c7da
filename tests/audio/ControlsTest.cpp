// The level meter and the progress control painted into images: zone edges, played part, cue area,
// level bars and waveform height at pixel level; texts, clicks and the player link.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "AudioFixtures.h"
#include "audio/MvkDXPlayer.h"
#include "audio/gui/MvkAudioProgress.h"
#include "audio/gui/MvkLevel.h"

namespace {
// The white fill gives defined values to any pixel the widget leaves unpainted.
QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}
QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Lit zone colours paired with their half-brightness unlit forms, as the meters paint them.
const QColor kLime(0, 255, 0), kDimLime(0, 127, 0), kYellow(255, 255, 0), kDimYellow(127, 127, 0),
    kRed(255, 0, 0), kSilver(192, 192, 192), kBlack(0, 0, 0), kBlue(0, 0, 255);

// A strip without captions, time or markers, so only areas and bars show.
void Bare(TMvkAudioProgress& progress, int width, int height) {
  progress.resize(width, height);
  // Only the intro and cue flags stay set, which hides captions, time and levels.
  progress.SetVisibleElements(TMvkAudioProgress::veIntro | TMvkAudioProgress::veCue);
  progress.SetPaintFadeTime(false);
}
}  // namespace

TEST(MvkLevel, ZonesLightFromTheirThresholds) {
  TMvkLevel meter;  // 15 x 100, lowered border (inset 2), 25 % high and 20 % middle
  ASSERT_EQ(meter.size(), QSize(15, 100));
  // Each case gives a level, a row in column 7 and the expected colour. Rows above the bar's top
  // show the zone dimmed and rows at or below it show it bright. The pairs sit on either side of
  // the bar top (49 and 50 around rows 46 and 47) and of the zone edges.
  struct Case {
    int level;
    int y;
    QColor color;
  };
  // Low zone: rows 45..97; middle zone: rows 26..44; high zone: rows 2..25.
  for (const Case& c : {Case{49, 47, kDimLime}, Case{49, 60, kLime}, Case{50, 46, kLime},
                        Case{67, 30, kDimYellow}, Case{67, 35, kYellow}, Case{68, 27, kYellow},
                        Case{68, 20, QColor(127, 0, 0)}, Case{90, 3, kRed}, Case{0, 96, kDimLime}}) {
    meter.SetLevel(c.level);
    EXPECT_EQ(At(Render(meter), 7, c.y), c.color) << "level " << c.level << " row " << c.y;
  }
}

TEST(MvkLevel, SettersKeepTheLevelInsideTheScale) {
  TMvkLevel meter;
  meter.SetLevel(70);
  // Lowering the maximum below the current level pulls the level down to it.
  meter.SetMaxValue(50);
  EXPECT_EQ(meter.Level(), 50);
  meter.SetMaxValue(90);
  meter.SetLevel(120);
  EXPECT_EQ(meter.Level(), 90);
  meter.SetLevel(0);
  meter.SetMinValue(100);
  EXPECT_EQ(meter.Level(), 100);
  EXPECT_EQ(meter.MinValue(), 90);
  EXPECT_EQ(At(Render(meter), 7, 3), kRed);  // shown full
  meter.SetMinValue(0);
  meter.SetMaxValue(0);
  meter.SetMinValue(0);
  EXPECT_EQ(At(Render(meter), 7, 96), kLime);  // an empty scale lights everything
}

TEST(MvkLevel, TicksAndBorders) {
  TMvkLevel meter;
  meter.SetBorderStyle(TMvkLevel::bsNone);
  meter.SetTickHeight(3);
  const QImage ticks = Render(meter);
  // Ticks fall on every fourth row up from the bottom edge, with the three rows between them left
  // clear.
  for (const int y : {99, 95, 91, 7, 3}) EXPECT_EQ(At(ticks, 7, y), kBlack) << y;
  for (const int y : {98, 97, 96, 2}) EXPECT_NE(At(ticks, 7, y), kBlack) << y;

  meter.SetTickHeight(0);
  meter.SetBorderStyle(TMvkLevel::bsLowered);
  const QImage lowered = Render(meter);
  // A lowered border is a two-pixel bevel: dark grey outer and darker inner on the left, white
  // outer and light grey inner on the right.
  EXPECT_EQ(At(lowered, 0, 50), QColor(128, 128, 128));
  EXPECT_EQ(At(lowered, 14, 50), QColor(255, 255, 255));
  EXPECT_EQ(At(lowered, 1, 50), QColor(64, 64, 64));
  EXPECT_EQ(At(lowered, 13, 50), QColor(212, 208, 200));
  meter.SetBorderStyle(TMvkLevel::bsRaised);
  EXPECT_EQ(At(Render(meter), 0, 50), QColor(255, 255, 255));
  meter.SetBorderStyle(TMvkLevel::bsFlat);
  EXPECT_EQ(At(Render(meter), 0, 50), kBlack);

  meter.SetBorderStyle(TMvkLevel::bsNone);
  meter.SetStyle(TMvkLevel::lsHorizontal);
  // Swapping width and height lays the meter on its side for the horizontal style.
  meter.resize(100, 15);
  meter.SetLevel(90);
  const QImage lying = Render(meter);
  EXPECT_EQ(At(lying, 5, 7), kLime);  // the empty end is on the left
  EXPECT_EQ(At(lying, 95, 7), kRed);  // the full end on the right
}

TEST(MvkAudioProgress, PlayedPartAndCueAreaFollowTheGeometry) {
  TMvkAudioProgress progress;
  Bare(progress, 400, 40);
  progress.SetCueColor(QColor(0, 0, 128));
  progress.SetDuration(100);
  progress.SetCue(10);
  progress.SetPosition(25);
  // Without level bars, the whole 400-pixel width belongs to the strip.
  ASSERT_EQ(progress.ProgressWidth(), 400);
  EXPECT_EQ(progress.TimeToX(10), 42);
  EXPECT_EQ(progress.CueLeft(), 356);
  EXPECT_EQ(progress.ProgressX(), 101);
  const QImage image = Render(progress);
  // Column 100 is the last played one and 101 the first unplayed one, which pins the played edge
  // at ProgressX.
  EXPECT_EQ(At(image, 100, 20), kLime);
  EXPECT_EQ(At(image, 101, 20), kSilver);
  EXPECT_EQ(At(image, 355, 20), kSilver);
  EXPECT_EQ(At(image, 356, 20), QColor(0, 0, 128));
  EXPECT_EQ(At(image, 0, 20), kBlack);  // frame
  EXPECT_EQ(At(image, 399, 20), QColor(0, 0, 128));

  // The fade marker is red and starts at CueLeft, on the top row.
  progress.SetPaintFadeTime(true);
  EXPECT_EQ(At(Render(progress), 356, 1), kRed);  // the fade marker starts at the cue, under the frame

  // With a zero duration, every time maps to x 0 and no column counts as played.
  progress.SetDuration(0);
  progress.SetPosition(0);
  EXPECT_EQ(progress.TimeToX(50), 0);
  EXPECT_EQ(At(Render(progress), 10, 20), kSilver);  // nothing played
}

TEST(MvkAudioProgress, LevelBarsLightTheirZones) {
  TMvkAudioProgress progress;
  Bare(progress, 400, 100);
  progress.SetVisibleElements(progress.VisibleElements() | TMvkAudioProgress::veLevels);
  // Turning the level bars on takes 28 columns from the strip, so 400 becomes 372.
  ASSERT_EQ(progress.ProgressWidth(), 372);
  progress.SetLeftLevel(58);
  progress.SetRightLevel(59);
  // Low zone rows 35..98 for a 100-pixel bar with a frame; bars at x 376 and 388.
  const QImage image = Render(progress);
  // Row 36 is near the top of the low zone: level 58 leaves it dim on the left bar and 59 lights
  // it on the right bar.
  EXPECT_EQ(At(image, 380, 36), kDimLime);
  EXPECT_EQ(At(image, 392, 36), kLime);
  EXPECT_EQ(At(image, 376, 50), kBlack);  // frame of the left bar
  EXPECT_EQ(At(image, 374, 50), kBlack);  // level background
  // Levels are clamped to the meter's maximum of 90, which lights the top red zone.
  progress.SetLeftLevel(200);
  EXPECT_EQ(progress.LeftLevel(), 90);
  EXPECT_EQ(At(Render(progress), 380, 3), kRed);
}

TEST(MvkAudioProgress, WaveformRisesFromTheBottomToHalfTheHeight) {
  TMvkAudioProgress progress;
  Bare(progress, 400, 40);
  progress.SetShowWave(true);
  TIntegerList samples;
  // Four hundred samples for a 400-pixel strip give one peak per column; the single 1000 is the
  // largest.
  for (int i = 0; i < 400; ++i) samples.Add(i == 201 ? 1000 : 200);
  progress.SetWaveSamples(samples);
  const QImage image = Render(progress);
  ASSERT_NE(progress.PixelPeaks(), nullptr);
  EXPECT_EQ(progress.PixelPeaks()->Count(), 400);
  // Heights scale to the largest sample, so 1000 reaches row 21, half the 40-pixel height, and the
  // 200s stay near the bottom.
  EXPECT_EQ(At(image, 200, 21), kBlue);
  EXPECT_NE(At(image, 200, 20), kBlue);
  EXPECT_EQ(At(image, 100, 37), kBlue);
  EXPECT_NE(At(image, 100, 36), kBlue);
  // Clearing the list returned by WaveSamples also empties PixelPeaks.
  progress.WaveSamples().Clear();
  EXPECT_EQ(progress.PixelPeaks()->Count(), 0);
}

TEST(MvkAudioProgress, TimeAndCaptionTexts) {
  TMvkAudioProgress progress;
  progress.resize(400, 40);
  progress.SetDuration(100);
  progress.SetTimeleftStyle(TMvkAudioProgress::tsShowPlayed);
  // 14/24 of a day is 14 hours, so the played time 90.25 s reads as 14:01:30.2, in tenths.
  progress.SetTimeleftOffset(14.0 / 24);
  progress.SetPosition(90.25);
  EXPECT_EQ(progress.TimeText(), QStringLiteral("14:01:30.2"));
  progress.SetTimeleftStyle(TMvkAudioProgress::tsShowRemaining);
  progress.SetPosition(90);
  // In remaining mode the text is the duration minus the position, 100 − 90 = 10 s, and it is
  // empty once the position reaches the end.
  EXPECT_EQ(progress.TimeText(), QStringLiteral("00:00:10.0"));
  progress.SetPosition(100);
  EXPECT_EQ(progress.TimeText(), QString());
  progress.SetCue(3.3);
  // The cue caption shows hundredths, while the intro text shows the tenths left before the intro
  // point: 10 − 5.5 = 4.5.
  EXPECT_EQ(progress.CueCaption(), QStringLiteral("00:03.30"));
  progress.SetIntro(10);
  progress.SetPosition(5.5);
  EXPECT_EQ(progress.IntroText(), QStringLiteral("00:04.5"));
  progress.SetStyle(TMvkAudioProgress::asSingle);
  progress.SetPerformer(QStringLiteral("Artist"));
  progress.SetTitle(QStringLiteral("Song"));
  // The single style joins performer and title with " - "; an empty title leaves the performer
  // alone, with no separator.
  EXPECT_EQ(progress.CaptionLines(), QStringList{QStringLiteral("Artist - Song")});
  progress.SetTitle(QString());
  EXPECT_EQ(progress.CaptionLines(), QStringList{QStringLiteral("Artist")});
  Render(progress);  // paints with every text shown
}

TEST(MvkAudioProgress, ClicksMoveThePlayerAsTheRulesSay) {
  const QString file = AudioFixtures::Silence(180);
  TMvkAudioProgress progress;
  progress.resize(404, 40);
  TMvkDXPlayer player;
  player.SetAudioDeviceIndex(0);
  player.SetAutoCue(false);
  progress.SetPlayer(&player);
  EXPECT_EQ(player.AudioProgress(), &progress);
  player.Open(file);
  player.SetCue(3.3);
  ASSERT_DOUBLE_EQ(player.Duration(), 180);
  progress.SetDuration(player.Duration());

  QTest::mouseClick(&progress, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
  EXPECT_DOUBLE_EQ(player.Position(), 0);  // Ctrl is required by default
  // With Ctrl, x 100 asks for 45 s, a quarter of the 180 s file.
  QTest::mouseClick(&progress, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 20));
  EXPECT_DOUBLE_EQ(player.Position(), 45);
  QTest::mouseClick(&progress, Qt::RightButton, Qt::ControlModifier, QPoint(10, 20));
  // The tolerance is one sample frame at kRate.
  EXPECT_NEAR(player.Position(), 176.2, 1.0 / AudioFixtures::kRate);

  double asked = -1;
  // Setting handled to true keeps the control from moving the player, and target receives the time
  // the click asked for.
  progress.OnClickToPosition = [&](TMvkAudioProgress*, double, double target, double, Qt::MouseButton,
                                   bool& handled) {
    asked = target;
    handled = true;
  };
  // NoModifier lets a plain click change the position.
  progress.SetChangePositionShiftButtons(Qt::NoModifier);
  QTest::mouseClick(&progress, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
  EXPECT_DOUBLE_EQ(asked, 90);
  // The player stays where the earlier right click left it, because the handler claimed the click.
  EXPECT_NEAR(player.Position(), 176.2, 1.0 / AudioFixtures::kRate);
}

TEST(MvkAudioProgress, LinkWithThePlayerIsTwoWay) {
  TMvkDXPlayer player;
  {
    TMvkAudioProgress progress;
    // Linking from either side sets both pointers; a second progress taking the player unlinks the
    // first one.
    player.SetAudioProgress(&progress);
    EXPECT_EQ(progress.Player(), &player);
    TMvkAudioProgress other;
    other.SetPlayer(&player);
    EXPECT_EQ(player.AudioProgress(), &other);
    EXPECT_EQ(progress.Player(), nullptr);
  }
  // Destroying the linked progress clears the player's pointer to it.
  EXPECT_EQ(player.AudioProgress(), nullptr);
  TMvkLevel left;
  left.SetMinValue(5);
  left.SetLevel(40);
  // Attaching a meter sets it to its minimum, here 5, whatever level it showed before.
  player.SetLevelLeft(&left);
  EXPECT_EQ(left.Level(), 5);
  auto progress = std::make_unique<TMvkAudioProgress>();
  {
    TMvkDXPlayer owned;
    progress->SetPlayer(&owned);
  }
  // Destroying the player clears the progress control's pointer to it.
  EXPECT_EQ(progress->Player(), nullptr);
}

TEST(WaveSampling, ThePlayerHandsTheSamplesToItsProgressControl) {
  TMvkAudioProgress progress;
  TMvkDXPlayer player;
  player.SetAudioDeviceIndex(0);
  player.SetAutoCue(false);
  player.SetAutoGetWave(true);
  player.SetAudioProgress(&progress);
  QSignalSpy found(&player, &TMvkDXPlayer::OnSamplesFound);
  player.Open(AudioFixtures::EndsLoud(2.0));
  ASSERT_TRUE(found.wait(20000));
  // Two seconds of audio give at least 2000 samples.
  EXPECT_GE(progress.WaveSamples().Count(), 2000);
  // Opening another file empties the waveform until its own samples arrive.
  player.SetAutoGetWave(false);
  // With automatic waveform off, no new samples arrive, so the cleared list stays empty.
  player.Open(AudioFixtures::ToneWithQuietTail(1.0, 1.0));
  EXPECT_EQ(progress.WaveSamples().Count(), 0);
}
