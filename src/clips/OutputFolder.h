#pragma once
// The check of a batch's output folder, before any clip is cut and before the folder is stored: it must
// be a folder (made when missing), writable, and outside the station's recordings tree, where clips would
// later be taken for recordings.
#include <QString>

// Empty when the folder can take the clips (it exists afterwards); otherwise what is wrong, for the user.
QString OutputFolderProblem(const QString& folder, const QString& recordingsRoot);
