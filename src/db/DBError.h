#pragma once
// Errors raised by the database layer: the class name travels with the message because the log lines
// and error scripts name both ("<class>: <message>").
#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const QString& message, const QString& className = QStringLiteral("EDatabaseError"))
      : std::runtime_error(message.toStdString()), message_(message), className_(className) {}

  const QString& Message() const { return message_; }
  const QString& ClassName() const { return className_; }
  // "<class>: <message>", the form the log and the scripts use.
  QString Describe() const { return className_ + QStringLiteral(": ") + message_; }

 private:
  QString message_;
  QString className_;
};

// A statement the server or the driver refused; the message is the driver's own text.
class ESQLError : public EDatabaseError {
 public:
  explicit ESQLError(const QString& message) : EDatabaseError(message, QStringLiteral("ESQLError")) {}
};
