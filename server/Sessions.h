#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace server {

using SessionClock = std::chrono::steady_clock;

// Who a logged-in connection works as, and where. Fixed at login; only the last use moves.
struct Session {
  std::string token;
  std::string branch;
  std::string operatorCode;
  std::set<std::string> rights;

  bool HasRight(const std::string& right) const { return rights.count(right) > 0; }
};

// The open sessions by token, each expiring after a time without calls, and the count of each
// operator's login tries since its last success, which makes further tries wait. Safe to use from
// several threads.
class SessionTable {
 public:
  static constexpr int kFreeFailures = 5;  // failures in a row before tries must wait
  static constexpr std::chrono::seconds kLongestWait = std::chrono::minutes(5);
  static constexpr std::size_t kKeptFailures = 4096;  // operators whose failures are kept before old ones go

  SessionTable(std::chrono::seconds idle, std::function<SessionClock::time_point()> clock);

  // A new session with a random token.
  std::shared_ptr<const Session> Open(std::string branch, std::string operatorCode, std::set<std::string> rights);
  // The session of the token while in use, marking it used now; null when unknown or expired (then it is gone).
  std::shared_ptr<const Session> Use(const std::string& token);
  void Close(const std::string& token);

  // Counts a try of the operator's login, before its password is checked, so that tries made at
  // once are held to the same count; answers how long the operator must still wait instead (that
  // try is then not counted). The count is of tries since the last success.
  std::optional<std::chrono::seconds> TryLogin(const std::string& operatorCode);
  // Starts the operator's count over.
  void LoginSucceeded(const std::string& operatorCode);

 private:
  struct Entry {
    std::shared_ptr<const Session> session;
    SessionClock::time_point lastUse;
  };
  struct Failures {
    int count = 0;
    SessionClock::time_point last;  // when the last counted try began
  };
  void DropExpiredLocked(SessionClock::time_point now);

  std::chrono::seconds idle_;
  std::function<SessionClock::time_point()> clock_;
  std::mutex mutex_;
  std::map<std::string, Entry> sessions_;
  std::map<std::string, Failures> failures_;
};

}  // namespace server
