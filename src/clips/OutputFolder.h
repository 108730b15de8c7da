#pragma once
// The check of a clip folder (a batch's output folder, or the folder of a clip saved from the player),
// before any clip is cut and before the folder is stored: it must be a folder (made when missing),
// writable, and outside the station's recordings tree, where clips would later be taken for recordings.
// Work that writes clips into it holds its lock meanwhile.
#include <QString>
#include <QStringList>

class TFolderLock;

// Empty when the folder can take the clips (it exists afterwards); otherwise what is wrong, for the user.
QString OutputFolderProblem(const QString& folder, const QString& recordingsRoot);

// The folder is usable and no other work writes clips into it (waiting a few seconds for one that does);
// otherwise the reason is added to errors and nothing has been touched.
bool ClaimOutputFolder(const QString& folder, const QString& recordingsRoot, TFolderLock& lock,
                       QStringList& errors);
