// Playback on the default device through the system's sound output (QAudioSink), installed as the window
// program installs it. scripts/test.sh starts a private PulseAudio server with a null sink
// (scripts/pulse-test-server.sh) and names it in CLARIGOS_TEST_PULSE_SERVER; without it these tests are
// skipped. CTest runs each test in its own process, so the server is chosen before the engine first
// lists the outputs.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include "AudioFixtures.h"
#include "audio/MvkDXPlayer.h"
#include "audio/engine/AudioEngine.h"
#include "audio/sound/SystemSoundDevices.h"

namespace {
bool UsePrivateSoundServer() {
  const QByteArray server = qgetenv("CLARIGOS_TEST_PULSE_SERVER");
  if (server.isEmpty()) return false;
  qputenv("PULSE_SERVER", server);
  InstallSystemSoundDevices();
  return true;
}
}  // namespace

TEST(AudioOutput, DefaultDevicePlaysThroughTheSoundOutput) {
  if (!UsePrivateSoundServer()) GTEST_SKIP() << "no private sound server; scripts/test.sh starts one";
  ASSERT_TRUE(Audio::Init(Audio::kDefaultDevice, Audio::kDefaultFrequency, 0));
  ASSERT_GE(Audio::DeviceCount(), 1);
  EXPECT_GE(Audio::GetDevice(), 1);  // a real output, not the no-sound device

  const Audio::THandle h = Audio::StreamCreateFile(AudioFixtures::ToneWithQuietTail(0.6, 0.3), 0);
  ASSERT_NE(h, 0u);
  EXPECT_GE(Audio::ChannelGetDevice(h), 1);
  AudioFixtures::PlayToTheEndWithSyncs(h, 0.3);
  Audio::StreamFree(h);
}

TEST(AudioOutput, PlayerOnTheDefaultDevicePlaysToTheEndAndRewinds) {
  if (!UsePrivateSoundServer()) GTEST_SKIP() << "no private sound server; scripts/test.sh starts one";
  TMvkDXPlayer player;  // the default device
  player.Open(AudioFixtures::ToneWithQuietTail(0.4, 0.4));
  ASSERT_TRUE(player.Error().isEmpty()) << player.Error().toStdString();
  EXPECT_GE(player.AudioDeviceIndex(), 1);
  player.SetCue(0.4);
  QStringList events;
  QObject::connect(&player, &TMvkDXPlayer::OnPlay, [&] { events << QStringLiteral("play"); });
  QObject::connect(&player, &TMvkDXPlayer::OnCueReached, [&] { events << QStringLiteral("cue"); });
  QObject::connect(&player, &TMvkDXPlayer::OnStop, [&] { events << QStringLiteral("stop"); });
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.Position() > 0; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("stop")); }, 15000));
  EXPECT_EQ(events, (QStringList{QStringLiteral("play"), QStringLiteral("cue"), QStringLiteral("stop")}));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_DOUBLE_EQ(player.Position(), 0);
}
