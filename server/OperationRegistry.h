#pragma once
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Variant.h"
#include "server/CallContext.h"

namespace server {

// One operation of the remote data module: reads its arguments, may write by-reference ones back,
// and answers a value (a data packet through PacketResult). Throwing fails the call and rolls back.
using Operation = std::function<db::Variant(CallContext& ctx, Args& args)>;

// How an operation's transaction starts. Write takes the write lock at once, so concurrent
// writers wait instead of failing half-way; Read (only for operations that never write) lets
// several calls read at the same time.
enum class Access { Write, Read };

// The arguments an operation takes, one letter per argument, checked (count, kind and value)
// before it runs, so that an argument it reads only on some paths is as checked as the others:
//   s text (valid UTF-8)   i integer    I integer or nil   f number   F number or nil
//   d date (0, or a day in the years 1900 to 2200)   b boolean   p change packet
//   v any value, its texts valid UTF-8 (a slot the operation only writes back)
struct ArgSchema {
  ArgSchema(const char* kinds) : kinds(kinds) {}
  // Any number of arguments of any kind, for test doubles and pass-through operations.
  static ArgSchema Any() {
    ArgSchema schema("");
    schema.anyCount = true;
    return schema;
  }
  std::string kinds;
  bool anyCount = false;
};

// Which arguments of an operation name where and who, and the right it always needs; checked against
// the caller's session before the operation runs, so no operation trusts them on its own:
//   registry.Register("GetSitPend", "ss", GetSitPend, Access::Read, {.branch = 0});
//   registry.Register("SetGeraTarefas", "sssd", SetGeraTarefas, Access::Write, {.branch = 0, .operatorArg = 2});
// Every operation needs a session; one with no branch argument reads only what all branches share.
struct Scope {
  static constexpr int kNone = -1;
  int branch = kNone;           // 0-based position of the branch argument: must be the session's branch
  int operatorArg = kNone;      // 0-based position of the operator argument: must be the session's operator
  const char* right = nullptr;  // a right the session's operator must hold for every call
};

// Operations by name, found without regard to case. Safe to use from several threads.
class OperationRegistry {
 public:
  struct Entry {
    std::string name;  // as registered
    ArgSchema args;
    Operation run;
    Access access = Access::Write;
    Scope scope;
  };

  // Adds an operation; a name already there (in any case) is replaced.
  void Register(std::string name, ArgSchema args, Operation run, Access access = Access::Write, Scope scope = {});
  // Removes an operation; false when there was none of that name.
  bool Unregister(std::string_view name);
  // The operation of that name in any case; null when unknown.
  std::shared_ptr<const Entry> Find(std::string_view name) const;
  // Registered names in registration order.
  std::vector<std::string> Names() const;

 private:
  // Hashes a name as its lower case, so that a call finds its operation in one probe.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  mutable std::shared_mutex mutex_;
  std::vector<std::shared_ptr<const Entry>> entries_;  // in registration order
  std::unordered_map<std::string, std::shared_ptr<const Entry>, NameHash, NameEqual> byName_;
};

// True when the two names are equal without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace server
