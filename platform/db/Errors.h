#pragma once
#include <stdexcept>
#include <string>

namespace db {

// Base of every error a person may be shown; the text is already in Portuguese.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: stops the current action; the event dispatcher swallows it without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operação cancelada.") {}
};

// A dataset or field used in a way its state does not allow, or a value that does not convert.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A data or change packet that cannot be decoded.
class EPacketError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace db
