#pragma once
// Cutting one proof clip out of the air recordings with the splitter (joining the stretches of every
// hourly recording the clip crosses). Problems become lines of the caller's error list;
// nothing is shown to the user here.
#include <QString>
#include <QStringList>

#include "support/DateTime.h"

// Adds the message, formatted as an error line, unless the list already holds that line.
void AgregarError(const QString& message, QStringList& errors);

// Seconds of a recording as the player plays it (the audio engine's length). errorText is empty on
// success. Safe on any thread.
double DuracionArchivo(const QString& file, QString& errorText);

// Cuts from start − margin to start + duration (a fraction of a day, rounded up to whole seconds) +
// margin into outFile, whose extension becomes the recording's. An earlier file of that name is
// replaced only when the cut succeeds. True when errors is empty afterwards.
bool ObtenerClarigoOyentor(QString root, QString& outFile, int margin, QStringList& errors, double duration,
                           TDateTime start);

// The most two joined recordings may differ from one continuous recording before the join is refused.
inline constexpr double kMaxJoinGapSeconds = 2.0;
