#pragma once
// The outcome of one step of the plain C++ audio code (the splitter's, the AAC timeline's): success, or
// the reason in words.
#include <string>
#include <utility>

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Fail(std::string message) { return Status(std::move(message)); }

  bool ok() const { return message_.empty(); }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message)
      : message_(message.empty() ? "error desconocido" : std::move(message)) {}
  std::string message_;
};
