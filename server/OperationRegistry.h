#pragma once
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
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

// Which arguments of an operation name where and who, and the right it always needs; checked against
// the caller's session before the operation runs, so no operation trusts them on its own:
//   registry.Register("GetSitPend", 2, GetSitPend, Access::Read, {.branch = 0});
//   registry.Register("SetGeraTarefas", 4, SetGeraTarefas, Access::Write, {.branch = 0, .operatorArg = 2});
// Every operation needs a session; one with no branch argument reads only what all branches share.
struct Scope {
  static constexpr int kNone = -1;
  int branch = kNone;       // 0-based position of the branch argument: must be the session's branch
  int operatorArg = kNone;  // 0-based position of the operator argument: must be the session's operator
  const char* right = nullptr;  // a right the session's operator must hold for every call
};

// Operations by name, found without regard to case. Safe to use from several threads.
class OperationRegistry {
 public:
  static constexpr int kAnyCount = -1;

  struct Entry {
    std::string name;  // as registered
    int argCount = kAnyCount;  // exact number of arguments, or kAnyCount
    Operation run;
    Access access = Access::Write;
    Scope scope;
  };

  // Adds an operation; a name already there (in any case) is replaced.
  void Register(std::string name, int argCount, Operation run, Access access = Access::Write, Scope scope = {});
  // Removes an operation; false when there was none of that name.
  bool Unregister(std::string_view name);
  // The operation of that name in any case; null when unknown.
  std::shared_ptr<const Entry> Find(std::string_view name) const;
  // Registered names in registration order.
  std::vector<std::string> Names() const;

 private:
  mutable std::shared_mutex mutex_;
  std::vector<std::shared_ptr<const Entry>> entries_;
};

// True when the two names are equal without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace server
