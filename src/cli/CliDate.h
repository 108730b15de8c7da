#pragma once
// The dates the commands take: AAAA-MM-DD, or counted back from today: "hoy", "ayer" and "-N" (N days
// before today), so that a job run every morning can ask for the day before without working it out.
#include <QDate>
#include <QString>

// Today, as the relative dates count it: the system's date, unless CLARIGOS_TODAY (AAAA-MM-DD, for tests
// that need a fixed clock) names another; an unreadable CLARIGOS_TODAY is a usage error.
QDate CliToday();

// The date a text names, counted from today for the relative forms; invalid when it names none.
QDate ParseCliDate(const QString& text, const QDate& today);
