#pragma once
// Errors raised by the database layer: the class name travels with the message because the log lines
// and error scripts name both ("<class>: <message>"). An error that carries a database's own text (the
// server's or the driver's, often in English) also carries the Spanish sentence a person reads before
// it; what() is the text for people, Message() the database's own for logs and scripts.
#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const QString& message, const QString& className = QStringLiteral("EDatabaseError"),
                          const QString& lead = QString())
      : std::runtime_error(Joined(lead, message).toStdString()),
        message_(message),
        className_(className),
        lead_(lead) {}

  const QString& Message() const { return message_; }
  const QString& ClassName() const { return className_; }
  // The Spanish sentence before the database's own text; empty when the message is the program's own.
  const QString& Lead() const { return lead_; }
  // The text to show a person: the sentence, then the database's text.
  QString UserText() const { return Joined(lead_, message_); }
  // "<class>: <message>", the form the log and the scripts use.
  QString Describe() const { return className_ + QStringLiteral(": ") + message_; }

 private:
  static QString Joined(const QString& lead, const QString& message) {
    return lead.isEmpty() ? message : lead + QStringLiteral("\r\n") + message;
  }

  QString message_;
  QString className_;
  QString lead_;
};

// A statement the server or the driver refused; the message is the driver's own text.
class ESQLError : public EDatabaseError {
 public:
  explicit ESQLError(const QString& message, const QString& lead = QString())
      : EDatabaseError(message, QStringLiteral("ESQLError"), lead) {}
};
