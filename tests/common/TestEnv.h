#pragma once
// Helpers shared by the test executables: a private home folder, ffmpeg-made recordings cached under
// the build tree, and the private MariaDB server's coordinates.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace TestEnv {
// Points the program's home folder, and the per-user settings, at a fresh temporary folder for this
// test process.
void UsePrivateHome();
QString Home();

// A new empty folder under the test process's temporary area.
QString NewTempFolder(const QString& hint = QString());

// The text of today's diagnostic log in the current home folder; empty when there is none yet.
QString TodaysLogText();

// Runs a program with arguments; returns its exit code (-1 when it could not start). stdout/stderr
// are returned through the optional outputs; input is written to its standard input.
int Run(const QString& program, const QStringList& args, QString* out = nullptr, QString* err = nullptr,
        int timeoutMs = 300000, const QByteArray& input = QByteArray());

// Returns target, making it first when it is missing: make writes a private partial file (same
// extension as target) that is then renamed into place, so tests running side by side never read a
// half-written file; the first one in place stays.
QString CachedFile(const QString& target, const std::function<void(const QString& partial)>& make);

// Makes (once, cached under the build tree) an audio file with ffmpeg from a lavfi filter graph,
// e.g. "sine=frequency=440:duration=5". Extra output options may follow (codec, rate, channels).
// Returns the cached file's path.
QString CachedAudio(const QString& name, const QString& lavfiGraph, const QStringList& outputOptions = {});

struct MariaDb {
  QString host;
  int port = 0;
  QString user;
  QString password;
};
// The private test server started by scripts/test.sh; empty when the variables are not set. Its table
// names ignore letter case, as on the booths' Windows servers.
std::optional<MariaDb> TestServer();
// The second one, whose table and database names keep their letter case (Linux servers).
std::optional<MariaDb> ExactCaseTestServer();
}  // namespace TestEnv
