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

// A failure the database engine reported itself (a lock held too long, a broken constraint, a
// file it cannot read or write, a statement it cannot run), as against an operation's own refusal.
// The text is the engine's, for the server's log, not for a person; `Cause` says what kind of trouble
// it is, so the server can name it in plain words. Every database connection throws this type.
class EEngineError : public EDatabaseError {
 public:
  enum class Trouble {
    Busy,        // another connection holds the lock beyond the waiting time
    Constraint,  // a unique key, a reference or a check the schema holds
    Storage,     // the file: missing, read-only, full, damaged or not a database
    TimedOut,    // the call outlasted its deadline and was interrupted (TSqlConnection::Interrupt)
    Other,       // anything else, such as a statement the engine refuses
  };
  EEngineError(Trouble trouble, const std::string& engineText) : EDatabaseError(engineText), trouble_(trouble) {}
  Trouble Cause() const noexcept { return trouble_; }

 private:
  Trouble trouble_;
};

// The database server cannot be reached or refused who we said we are; nothing ran.
class EConnectionError : public EDatabaseError {
 public:
  enum class Kind {
    Unreachable,  // no connection could be made: no server at that address and port, or no answer
    Lost,         // a connection that was made: the server went away or shut the database down
    Login,        // user or password refused
  };
  EConnectionError(Kind kind, const std::string& message) : EDatabaseError(message), kind_(kind) {}
  Kind What() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// A data or change packet that cannot be decoded.
class EPacketError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace db
