#pragma once
// The outcome of one splitter step: success, or the reason in words for stderr.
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

// libavformat's text for an error code.
std::string AvErrorText(int code);
