/*
 * Builds the test recordings by handing TestEnv::CachedAudio a file name, a lavfi source
 * expression and encoder arguments, so one name yields one cached file. CutTo and WithAudioConfig
 * derive altered copies of those files into fresh temporary folders and leave the cached originals
 * untouched. PlayToTheEndWithSyncs drives an already created channel through playback and returns
 * the level it saw.
 */
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <vector>

#include "TestEnv.h"

namespace AudioFixtures {
namespace {
QStringList AacMono() {
  return {QStringLiteral("-ac"), QStringLiteral("1"),    QStringLiteral("-c:a"),
          QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("48k")};
}
// lt(t,tone) is 1 while t is under toneSeconds and 0 afterwards, which silences the sine. The
// comma is escaped for the filter parser. For Tone(2, 2.5), the first 32000 samples at kRate are
// tone and the last 8000 are silence.
QString Tone(double toneSeconds, double totalSeconds) {
  return QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)*lt(t\\,%1):s=%2:d=%3")
      .arg(toneSeconds)
      .arg(kRate)
      .arg(totalSeconds);
}
}  // namespace

QString ToneWithQuietTail(double toneSeconds, double tailSeconds) {
  return TestEnv::CachedAudio(QStringLiteral("tone%1-tail%2.m4a").arg(toneSeconds).arg(tailSeconds),
                              Tone(toneSeconds, toneSeconds + tailSeconds), AacMono());
}

// The gate is placed one second past the duration, so the tone never switches off before the file
// ends.
QString EndsLoud(double seconds) {
  return TestEnv::CachedAudio(QStringLiteral("loud%1.m4a").arg(seconds), Tone(seconds + 1, seconds),
                              AacMono());
}

QString Silence(double seconds) {
  return TestEnv::CachedAudio(QStringLiteral("silence%1.m4a").arg(seconds),
                              QStringLiteral("anullsrc=r=%1:cl=mono:d=%2").arg(kRate).arg(seconds),
                              AacMono());
}

// The engine tests expect this half-length copy of a 3 s file to be refused as a bad file form.
QString Damaged() {
  const QString source = EndsLoud(3.0);
  return CutTo(source, QFile(source).size() / 2);
}

QString CutTo(const QString& source, qint64 bytes) {
  const QString target =
      TestEnv::NewTempFolder(QStringLiteral("damaged")) + u'/' + QFileInfo(source).fileName();
  QFile::copy(source, target);
  QFile file(target);
  // Owner write is added so resize can shorten the copy even when the copied file kept read-only
  // permissions.
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
  file.resize(bytes);
  return target;
}

// Finds each box of the chain inside its parent and replaces the decoder-specific bytes inside
// esds. It then grows the descriptor lengths and every box size on the path by the same delta. It
// returns an empty string when a box or the descriptor is not found, or when the write fails.
QString WithAudioConfig(const QString& source, const QByteArray& config) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return QString();
  QByteArray data = in.readAll();
  // Offsets of the boxes from the movie box down to esds; the payload of stsd starts with 8 bytes of
  // header fields, that of an mp4a sample entry with 28.
  const std::vector<std::pair<QByteArray, int>> chain{{"moov", 0}, {"trak", 0}, {"mdia", 0},  {"minf", 0},
                                                      {"stbl", 0}, {"stsd", 8}, {"mp4a", 28}, {"esds", 0}};
  std::vector<qsizetype> boxes;
  qsizetype begin = 0;
  qsizetype end = data.size();
  for (const auto& [type, skip] : chain) {
    // A box begins with a 32-bit big-endian size and a four-byte type. The search steps from
    // sibling to sibling by size until the type matches, and stays within the current parent's
    // range.
    qsizetype at = begin;
    while (at + 8 <= end && data.mid(at + 4, 4) != type) at += qFromBigEndian<quint32>(data.constData() + at);
    if (at + 8 > end) return QString();
    boxes.push_back(at);
    // The next search starts after this box's 8-byte header and fixed fields and ends where this
    // box ends, so only its children are scanned.
    begin = at + 8 + skip;
    end = at + qFromBigEndian<quint32>(data.constData() + at);
  }
  // ffmpeg writes descriptor lengths in four bytes: 0x80 0x80 0x80 length.
  const qsizetype specific = data.indexOf(QByteArray("\x05\x80\x80\x80", 4), boxes.back());
  // Requiring moov after mdat means the size change moves no sample data, so the chunk offsets in
  // the movie box stay valid.
  if (specific < 0 || boxes.front() < data.indexOf("mdat")) return QString();
  // Example: swapping a 2-byte config for a 5-byte one gives a delta of 3, and the same 3 is added
  // to every enclosing length.
  const int delta = static_cast<int>(config.size()) - static_cast<uchar>(data[specific + 4]);
  data.replace(specific + 5, static_cast<uchar>(data[specific + 4]), config);
  data[specific + 4] = static_cast<char>(config.size());
  // Tags 3 and 4 are the enclosing elementary-stream and decoder-config descriptors. Each of them
  // counts the changed bytes in its one-byte length.
  for (const char tag : {'\x03', '\x04'}) {
    const qsizetype descriptor =
        data.indexOf(QByteArray(1, tag) + QByteArray("\x80\x80\x80", 3), boxes.back());
    data[descriptor + 4] = static_cast<char>(static_cast<uchar>(data[descriptor + 4]) + delta);
  }
  // Every box from moov down to esds contains the changed bytes, so each box size grows by delta.
  for (const qsizetype box : boxes)
    qToBigEndian<quint32>(qFromBigEndian<quint32>(data.constData() + box) + delta, data.data() + box);
  const QString target =
      TestEnv::NewTempFolder(QStringLiteral("config")) + u'/' + QFileInfo(source).fileName();
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) return QString();
  return target;
}

QString NamedMp3(const QString& fileName) {
  return TestEnv::CachedAudio(fileName, Tone(1.0, 1.5),
                              {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
                               QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("32k")});
}

// The tone fills the first half and silence fills the rest; for the default 1.5 s, that is 0.75 s
// of each.
QString HourlyRecording(const QString& fileName, double seconds) {
  return TestEnv::CachedAudio(fileName, Tone(seconds / 2, seconds), AacMono());
}
}  // namespace AudioFixtures

namespace AudioFixtures {
// Each sync takes the next value of order, so the expected 1 and 2 prove the position sync fired
// before the end sync.
uint32_t PlayToTheEndWithSyncs(Audio::THandle h, double syncSeconds) {
  std::atomic<int> order{0};
  std::atomic<int> posAt{0};
  std::atomic<int> endAt{0};
  Audio::ChannelSetSync(h, Audio::kSyncPos, Audio::ChannelSeconds2Bytes(h, syncSeconds),
                        [&](Audio::THandle, Audio::THandle) { posAt = ++order; });
  Audio::ChannelSetSync(h, Audio::kSyncEnd, 0, [&](Audio::THandle, Audio::THandle) { endAt = ++order; });
  EXPECT_TRUE(Audio::ChannelPlay(h, false));
  EXPECT_EQ(Audio::ChannelIsActive(h), Audio::kActivePlaying);
  uint32_t level = 0;
  // The predicate stores the reading it tests, so the value kept is the first non-zero level.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (level = Audio::ChannelGetLevel(h)) != 0; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return endAt.load() != 0; }, 15000));
  EXPECT_EQ(posAt.load(), 1);
  EXPECT_EQ(endAt.load(), 2);
  EXPECT_EQ(Audio::ChannelIsActive(h), Audio::kActiveStopped);
  // A channel that played to the end must report its position equal to its length.
  EXPECT_EQ(Audio::ChannelGetPosition(h), Audio::ChannelGetLength(h));
  return level;
}
}  // namespace AudioFixtures
