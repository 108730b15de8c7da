#pragma once
// The program's last line of defence for errors: an exception that leaves an event handler (or a step
// that must not end the program) is written to the diagnostic log and its message shown in an error
// box, and the program carries on. Slots that must clean up catch for themselves and report here.
#include <QString>
#include <exception>

// The text shown for an exception: its own message, or a general one for an unknown kind.
QString ExceptionMessage(const std::exception_ptr& error);
// The exception's class name as written in the code ("ESQLError", "std::runtime_error").
QString ExceptionTypeName(const std::exception& e);

// Logs "origin -> message" and shows the message as an error.
void ReportException(const QString& origin, const std::exception_ptr& error);

// Runs step; an exception is reported and answers false.
template <typename Step>
bool RunReportingErrors(const QString& origin, Step&& step) {
  try {
    step();
    return true;
  } catch (...) {
    ReportException(origin, std::current_exception());
    return false;
  }
}
