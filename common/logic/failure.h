#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace common {

// A failure carried to the one place that handles it. what() names what failed, for developers:
// a string literal, so a Failure is copied without allocating and without a chance to throw.
class Failure : public std::exception {
 public:
  explicit Failure(const char* what) noexcept : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

// A system call that failed: what() names the operation, Code() is the system's error code.
class SystemFailure : public Failure {
 public:
  SystemFailure(std::uint32_t code, const char* operation) noexcept
      : Failure(operation), code_(code) {}
  std::uint32_t Code() const noexcept { return code_; }

 private:
  std::uint32_t code_;
};

// A failure whose message is written for the user: a window whose handler lets it through
// shows Message() in its failure box, as it is, with a full stop; with an empty message, it
// is shown as any unexpected failure is.
class UserMessageFailure : public Failure {
 public:
  UserMessageFailure(std::wstring message, const char* what)
      : Failure(what), message_(std::move(message)) {}
  const std::wstring& Message() const noexcept { return message_; }

 private:
  std::wstring message_;
};

}  // namespace common
