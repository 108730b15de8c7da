#pragma once
// Scratch files of the clip path and what is left of them when a run dies. A clip is cut to a temporary
// name beside it (support/SafeReplace); for a clip crossing an hour each recording's stretch, and each
// join of them but the last, is written into the program's temporary folder; the splitter stages its own
// output beside the name it was given. Every such name
// carries the process id of its writer, so leftovers of dead runs can be cleaned without touching the
// work of a run still going.
#include <QString>

// A scratch recording of a clip that crosses an hour (a recording's stretch, a join of stretches): temp
// path + clip base name + "_tmp." + pid + "-" + n + the clip's extension, n counting in the process.
QString JoinedRecordingName(const QString& clip, const QString& tempPath);

// What clarigos-split writes while it works for `output` (process id pid), before it renames it.
QString SplitterStagingName(const QString& output, qint64 pid);

// Removes, at the top level of the output folder and of the temporary folder, the leftovers of runs
// whose process has ended: temporary clips, joined recordings (kept in debug mode, where they are left
// for inspection) and splitter staging files. A clip set aside by earlier versions
// (".NAME.anterior") is put back when NAME is missing and removed otherwise. Each step is logged.
void CleanClipLeftovers(const QString& outputFolder, const QString& tempFolder);
