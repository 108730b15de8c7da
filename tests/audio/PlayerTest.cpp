// TMvkDXPlayer on the no-sound device: opening with its error texts, durations, file-name captions,
// property rules, the cue search and a play to the end of the stream.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "AudioFixtures.h"
#include "TestEnv.h"
#include "audio/CueSearch.h"
#include "audio/MvkDXPlayer.h"

namespace {
// A player on the no-sound device, as the clip cutting uses it.
std::unique_ptr<TMvkDXPlayer> NoSoundPlayer(bool autoCue = false) {
  auto player = std::make_unique<TMvkDXPlayer>();
  // Index 0 is the no-sound device, so these tests decode without any sound server. The
  // constructor's default of -1 would pick the default output instead. AutoCue is on by default,
  // so passing false keeps the background cue search from starting unless a test asks for it.
  player->SetAudioDeviceIndex(0);
  player->SetAutoCue(autoCue);
  return player;
}
}  // namespace

// A player that has never opened a file reports these defaults. With no stream, Duration and
// Position are both 0 and nothing plays.
TEST(MvkDXPlayer, StartsWithItsPublishedValues) {
  TMvkDXPlayer player;
  EXPECT_EQ(player.AudioDeviceIndex(), -1);
  EXPECT_TRUE(player.AutoCue());
  EXPECT_EQ(player.CueLevel(), 4000);
  EXPECT_TRUE(player.DecodeFileName());
  EXPECT_EQ(player.Volume(), 100);
  EXPECT_FALSE(player.Loop());
  EXPECT_EQ(player.PlayerNumber(), -1);
  EXPECT_EQ(player.FadeTimeMS(), 3000);
  EXPECT_EQ(player.ClearProgressItems(), kAllClearProgressItems);
  EXPECT_FALSE(player.AutoGetWave());
  EXPECT_DOUBLE_EQ(player.Duration(), 0);
  EXPECT_DOUBLE_EQ(player.Position(), 0);
  EXPECT_FALSE(player.IsPlaying());
}

TEST(MvkDXPlayer, DurationOfAFileOnTheNoSoundDevice) {
  // The check on Duration is exact, so the length must come out as exactly the 1.5 seconds
  // recorded, with nothing added or trimmed. A name with no " - " parts gives its stem as the
  // title.
  const QString file = AudioFixtures::HourlyRecording(QStringLiteral("20231116_100000.m4a"), 1.5);
  auto player = NoSoundPlayer(true);
  player->Open(file);
  EXPECT_TRUE(player->Error().isEmpty());
  EXPECT_DOUBLE_EQ(player->Duration(), 1.5);
  EXPECT_DOUBLE_EQ(player->Position(), 0);
  EXPECT_EQ(player->FileName(), file);
  EXPECT_EQ(player->AudioName(), QStringLiteral("20231116_100000"));
}

TEST(MvkDXPlayer, OpenFailuresLeaveNoStreamAndSayWhy) {
  const QString missing = TestEnv::NewTempFolder(QStringLiteral("player")) + QStringLiteral("/nada.m4a");
  const QString damaged = AudioFixtures::Damaged();
  auto player = NoSoundPlayer();
  // A good file is opened first so that Duration is above 0. Each failed Open below must then
  // bring it back to 0, which shows that a failure drops the stream opened before it.
  player->Open(AudioFixtures::NamedMp3(QStringLiteral("Jingle.mp3")));
  ASSERT_GT(player->Duration(), 0);

  player->Open(missing);
  EXPECT_EQ(player->Error(), QStringLiteral("El archivo ") + missing + QStringLiteral(" no existe"));
  // A missing file still records its path, while the empty name further down clears the path and
  // all the captions.
  EXPECT_EQ(player->FileName(), missing);
  EXPECT_DOUBLE_EQ(player->Duration(), 0);

  player->Open(damaged);
  EXPECT_EQ(player->Error(), QStringLiteral("Ocurrió un error al abrir el archivo \"") + damaged +
                                 QStringLiteral("\" (BASS_ERROR_FILEFORM)"));
  EXPECT_DOUBLE_EQ(player->Duration(), 0);

  player->Open(QString());
  EXPECT_EQ(player->Error(), QStringLiteral("Se paso un nombre de archivo vacio al reproductor"));
  EXPECT_TRUE(player->FileName().isEmpty());
  EXPECT_TRUE(player->AudioName().isEmpty());
  EXPECT_TRUE(player->PerformerName().isEmpty());
  EXPECT_DOUBLE_EQ(player->Duration(), 0);
}

TEST(MvkDXPlayer, FileNameGivesCodePerformerAndTitleOnlyForANewPath) {
  const QString live = AudioFixtures::NamedMp3(QStringLiteral("123 - Artist - Song - Live.mp3"));
  auto player = NoSoundPlayer();
  // The stem is split on " - ": the first part is the code, the second the performer, and the
  // rest, joined again, the title. For example, "123 - Artist - Song - Live" gives "123", "Artist"
  // and "Song - Live".
  player->Open(live);
  EXPECT_EQ(player->AudioCode(), QStringLiteral("123"));
  EXPECT_EQ(player->PerformerName(), QStringLiteral("Artist"));
  EXPECT_EQ(player->AudioName(), QStringLiteral("Song - Live"));

  player->SetAudioName(QStringLiteral("Mine"));
  // Opening the same path again keeps the title set by hand, because the captions are taken from
  // the file name only when the path changes.
  player->Open(live);
  EXPECT_EQ(player->AudioName(), QStringLiteral("Mine"));

  player->Open(AudioFixtures::NamedMp3(QStringLiteral("Jingle.mp3")));
  // With no separator in the stem, the code, the performer and the title all get the whole stem.
  EXPECT_EQ(player->AudioCode(), QStringLiteral("Jingle"));
  EXPECT_EQ(player->PerformerName(), QStringLiteral("Jingle"));
  EXPECT_EQ(player->AudioName(), QStringLiteral("Jingle"));
}

TEST(MvkDXPlayer, SettersClampTheirValues) {
  // There is no stream here, so these are plain property rules. Volume is held to 0..100, and the
  // cue-in and fade times can't go below 0.
  TMvkDXPlayer player;
  player.SetVolume(150);
  EXPECT_EQ(player.Volume(), 100);
  player.SetVolume(-5);
  EXPECT_EQ(player.Volume(), 0);
  player.SetCueInSecs(-3);
  EXPECT_DOUBLE_EQ(player.CueInSecs(), 0);
  player.SetFadeTimeMS(-10);
  EXPECT_EQ(player.FadeTimeMS(), 0);
}

TEST(MvkDXPlayer, PositionMovesOnlyWithinTheStream) {
  auto player = NoSoundPlayer();
  // Every move that is refused leaves the position where it was. This covers a player with no
  // stream, a target past Duration and a negative target, so the position stays at 1.25 through
  // the refused moves.
  player->SetPosition(1.0);  // no stream: nothing happens
  EXPECT_DOUBLE_EQ(player->Position(), 0);
  player->Open(AudioFixtures::EndsLoud(2.0));
  player->SetPosition(1.25);
  EXPECT_DOUBLE_EQ(player->Position(), 1.25);
  player->SetPosition(player->Duration() + 0.5);
  EXPECT_DOUBLE_EQ(player->Position(), 1.25);
  player->SetPosition(-1);
  EXPECT_DOUBLE_EQ(player->Position(), 1.25);
  player->SetCueInSecs(1.5);
  // Turning the cue-in on moves the position to the cue-in time of 1.5.
  player->SetCueInEnabled(true);
  EXPECT_DOUBLE_EQ(player->Position(), 1.5);
}

TEST(CueSearch, QuietTailsGiveTheirCue) {
  struct Case {
    QString file;
    double cue;
  };
  // Each fixture is paired with the exact cue SearchCue must report at level 4000. A file loud up
  // to its last sample gives 0, and a file that is silent throughout gives its whole length, 1.5.
  for (const Case& c : {Case{AudioFixtures::ToneWithQuietTail(1.0, 0.05), 0.0},
                        Case{AudioFixtures::ToneWithQuietTail(1.0, 3.26), 3.3},
                        Case{AudioFixtures::EndsLoud(2.0), 0.0}, Case{AudioFixtures::Silence(1.5), 1.5}}) {
    const TCueSearchResult result = SearchCue(c.file, 4000);
    EXPECT_TRUE(result.completed);
    EXPECT_DOUBLE_EQ(result.cue, c.cue) << c.file.toStdString();
  }
  // A file that is loud at its end needs only one block read. When the cancel callback returns
  // true, the search reports that it did not complete.
  EXPECT_EQ(SearchCue(AudioFixtures::EndsLoud(2.0), 4000).blocksRead, 1);
  EXPECT_FALSE(SearchCue(AudioFixtures::Silence(1.5), 4000, [] { return true; }).completed);
}

TEST(MvkDXPlayer, AutoCueSetsTheCueAfterOpen) {
  auto player = NoSoundPlayer(true);
  // The cue is found in the background after Open, so the test waits for OnCueFound and does not
  // read Cue() straight away. The value it then expects is the same 3.3 that SearchCue gives for
  // this fixture.
  QSignalSpy found(player.get(), &TMvkDXPlayer::OnCueFound);
  player->Open(AudioFixtures::ToneWithQuietTail(1.0, 3.26));
  ASSERT_TRUE(found.wait(20000));
  EXPECT_DOUBLE_EQ(player->Cue(), 3.3);
}

TEST(MvkDXPlayer, PlaysToTheEndFiringItsEventsInOrder) {
  auto player = NoSoundPlayer();
  player->Open(AudioFixtures::ToneWithQuietTail(0.4, 0.4));
  // The cue at 0.4 s is the point where the tone ends and the 0.4 s quiet tail begins. Events are
  // recorded through direct connections so their order can be compared.
  player->SetCue(0.4);
  QStringList events;
  QObject::connect(player.get(), &TMvkDXPlayer::OnPlay, [&] { events << QStringLiteral("play"); });
  QObject::connect(player.get(), &TMvkDXPlayer::OnCueReached, [&] { events << QStringLiteral("cue"); });
  QObject::connect(player.get(), &TMvkDXPlayer::OnStop, [&] { events << QStringLiteral("stop"); });
  int progressTicks = 0;
  QObject::connect(player.get(), &TMvkDXPlayer::OnProgress, [&] { ++progressTicks; });
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("stop")); }, 20000));
  EXPECT_EQ(events, (QStringList{QStringLiteral("play"), QStringLiteral("cue"), QStringLiteral("stop")}));
  EXPECT_GT(progressTicks, 0);
  EXPECT_FALSE(player->IsPlaying());
  // Reaching the end stops the progress timer and rewinds to 0, just as Stop does.
  EXPECT_FALSE(player->TimerActive());
  EXPECT_DOUBLE_EQ(player->Position(), 0);

  // The end without a cue point still reaches the cue once per play.
  events.clear();
  // With the cue cleared, the end of the stream still fires OnCueReached, and it fires exactly
  // once, before OnStop.
  player->SetCue(0);
  player->Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("stop")); }, 20000));
  EXPECT_EQ(events, (QStringList{QStringLiteral("play"), QStringLiteral("cue"), QStringLiteral("stop")}));
}

TEST(MvkDXPlayer, PauseTogglesAndStopRewinds) {
  auto player = NoSoundPlayer();
  player->Open(AudioFixtures::EndsLoud(2.0));
  QSignalSpy stopped(player.get(), &TMvkDXPlayer::OnStop);
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->Position() > 0.1; }, 5000));
  // Pause holds the position and stops the timer. A second Pause resumes playback, so Pause
  // toggles rather than only pausing.
  player->Pause();
  EXPECT_TRUE(player->IsPaused());
  EXPECT_FALSE(player->TimerActive());
  const double held = player->Position();
  EXPECT_GT(held, 0);
  player->Pause();
  EXPECT_TRUE(player->IsPlaying());
  player->Stop();
  // Stop emits OnStop exactly once and rewinds to 0.
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_DOUBLE_EQ(player->Position(), 0);
}

TEST(MvkDXPlayer, DestroyingAPlayerStopsItsSearchAndPlayback) {
  auto player = NoSoundPlayer(true);
  // Playback, the cue search and the wave sampling are all running when the player is destroyed.
  player->SetAutoGetWave(true);
  player->Open(AudioFixtures::Silence(1.5));
  player->Play();
  TMvkDXPlayer* raw = player.get();
  int stops = 0;
  QObject::connect(raw, &TMvkDXPlayer::OnStop, [&] { ++stops; });
  // Destroying the player emits OnStop once, through the connection made on the raw pointer just
  // before.
  player.reset();
  EXPECT_EQ(stops, 1);
  QTest::qWait(50);  // hand-overs of the stopped workers must find nothing to call
}
