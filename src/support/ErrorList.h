#pragma once
// Offering the errors collected by a long operation to the user: an optional yes/no question, then a
// read-only list that can be saved. Whether the user saw or declined them goes to the activity log.
#include <QString>
#include <QStringList>
#include <functional>

// Writes one activity record (the action text); installed by the database layer
// (InstallActivityRecorder, db/VersionGuard.h). Without one, nothing is recorded.
using TActivityRecorder = std::function<void(const QString& action)>;
void SetActivityRecorder(TActivityRecorder recorder);

// Shows lines under a prompt; kModalOk or kModalCancel.
int ShowStringList(const QString& caption, const QString& prompt, bool showCancel, const QStringList& lines);
int ShowStringListText(const QString& caption, const QString& prompt, bool showCancel, const QString& text);

// kModalNone without any window when errors is blank; kModalCancel when the question is declined;
// otherwise how the list window was closed.
int NotifyErrors(const QString& errors, const QString& question, const QString& caption,
                 bool showCancel = false,
                 const QString& prompt = QStringLiteral("Se produjeron los siguientes errores:"));
int NotifyErrorList(const QStringList& errors, const QString& question, const QString& caption,
                    bool showCancel = false,
                    const QString& prompt = QStringLiteral("Se produjeron los siguientes errores:"));

// One error needs no question and no list: it shows in an error box, recorded as a shown list is.
void NotifySingleError(const QString& error);
