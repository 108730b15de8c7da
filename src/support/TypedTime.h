#pragma once
// A time of day as a person types it: "110000", "1100", "11", "93000" or "11:00:00", "11:00", "9:30:0".
#include <QString>
#include <QTime>

// The time the text stands for; otherwise an invalid time and, in reason, why the text is not one.
QTime ParseTypedTime(const QString& text, QString* reason);
