#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "platform/db/Variant.h"
#include "platform/net/AnswerParts.h"
#include "server/Sessions.h"

namespace server {

// An argument of the wrong kind; answered as an invalid-arguments error with this text.
class EArgumentError : public db::Exception {
 public:
  using db::Exception::Exception;
};

// A call the session may not make (another branch, another operator, a right it lacks, a rule the
// windows enforce); answered as a not-allowed error with this text, nothing written.
class ENotAllowed : public db::Exception {
 public:
  using db::Exception::Exception;
};

// An answer that would pass the answer limit, refused as soon as its encoding passes it: nothing is
// built that would be refused anyway. Answered as error 7.
class EAnswerTooLarge : public db::Exception {
 public:
  EAnswerTooLarge() : db::Exception("answer too large") {}
};

// What an operation runs with: the worker's open database connection, already inside the
// call's transaction (committed when the operation returns, rolled back when it throws), and the
// caller's session.
class CallContext {
 public:
  // `now` is the call's moment on the server's clock; 0 outside a server call (benchmarks).
  // `parts`: where the answer may go in parts, when the caller takes them; `maxAnswer`: the largest
  // answer sent, 0 for none.
  CallContext(db::TSqlConnection& db, std::string operation, std::shared_ptr<const Session> session = {},
              double now = 0, net::AnswerParts* parts = nullptr, std::size_t maxAnswer = 0)
      : db_(db),
        operation_(std::move(operation)),
        session_(std::move(session)),
        now_(now),
        parts_(parts),
        maxAnswer_(maxAnswer) {}

  db::TSqlConnection& Db() const { return db_; }
  // The operation's registered name.
  const std::string& Operation() const { return operation_; }
  // The session's branch and operator; empty without a session.
  const std::string& Branch() const;
  const std::string& Operator() const;
  // The moment of the call on the server's clock, as a day count; never one a caller sent.
  double Now() const { return now_; }
  bool HasRight(const std::string& right) const { return session_ && session_->HasRight(right); }
  // Throws ENotAllowed with the message unless the session's operator holds the right.
  void RequireRight(const std::string& right, const std::string& message) const;
  // Where a long read may send its answer in parts as it makes it; null when it must answer whole.
  net::AnswerParts* Parts() const { return parts_; }
  // The largest answer the caller is sent; 0 when there is no limit.
  std::size_t MaxAnswer() const { return maxAnswer_; }

 private:
  db::TSqlConnection& db_;
  std::string operation_;
  std::shared_ptr<const Session> session_;
  double now_;
  net::AnswerParts* parts_;
  std::size_t maxAnswer_;
};

// The positional arguments of one call. Readers check the kind and throw EArgumentError naming
// the argument (1-based, as a person counts); Set writes a by-reference argument back.
// True for 0 ("no date") and for a day count in the years 1900 to 2200: the dates the server stores.
bool IsStorableDay(double day);

class Args {
 public:
  Args(std::string operation, db::VariantList values);

  std::size_t Count() const { return values_.size(); }
  // Throws EArgumentError naming the first argument that does not fit the schema, or the count.
  void Check(const struct ArgSchema& schema) const;
  // The value as it came; throws EArgumentError past the last argument.
  const db::Variant& operator[](std::size_t i) const;
  // A text in valid UTF-8.
  std::string Str(std::size_t i) const;
  // A finite number, integer or real.
  double Float(std::size_t i) const;
  // An integer, or a real without fraction that fits one.
  std::int64_t Int(std::size_t i) const;
  bool Bool(std::size_t i) const;
  // A date-time day count (days since 1899-12-30), integer or real: 0 for no date, or a moment in
  // the years 1900 to 2200.
  double Date(std::size_t i) const;
  // A change packet sent as binary; a malformed packet throws EArgumentError.
  db::DeltaPacket Delta(std::size_t i) const;

  // Gives the argument a new value that goes back to the caller.
  void Set(std::size_t i, db::Variant value);
  // The arguments set during the call, as (0-based position, value) in ascending position.
  std::vector<std::pair<std::uint32_t, db::Variant>> Written() const;

 private:
  [[noreturn]] void Wrong(std::size_t i, const char* expected) const;
  // The argument, checked to be a text in valid UTF-8 (Check takes no copy of it).
  const db::Variant& Text(std::size_t i) const;

  std::string operation_;
  db::VariantList values_;
  std::vector<bool> written_;  // by position; empty until the first Set
};

// A data packet as an operation's result: the encoded packet as binary.
db::Variant PacketResult(const db::DataPacket& packet);

}  // namespace server
