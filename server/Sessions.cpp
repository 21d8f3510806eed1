#include "server/Sessions.h"

#include <algorithm>

#include "server/Passwords.h"

namespace server {

SessionTable::SessionTable(std::chrono::seconds idle, std::function<SessionClock::time_point()> clock)
    : idle_(idle), clock_(clock ? std::move(clock) : [] { return SessionClock::now(); }) {}

// The caller must already hold mutex_, which is not recursive. Only Open runs this sweep; Use
// checks just the session it is asked for.
void SessionTable::DropExpiredLocked(SessionClock::time_point now) {
  std::erase_if(sessions_, [&](const auto& s) { return now - s.second.lastUse > idle_; });
}

std::shared_ptr<const Session> SessionTable::Open(std::string branch, std::string operatorCode,
                                                  std::set<std::string> rights) {
  auto session = std::make_shared<Session>();
  session->token = RandomSecret() + RandomSecret();
  session->branch = std::move(branch);
  session->operatorCode = std::move(operatorCode);
  session->rights = std::move(rights);
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  DropExpiredLocked(now);
  sessions_[session->token] = Entry{session, now};
  return session;
}

std::shared_ptr<const Session> SessionTable::Use(const std::string& token) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  const auto it = sessions_.find(token);
  if (it == sessions_.end()) return nullptr;
  if (now - it->second.lastUse > idle_) {
    sessions_.erase(it);
    return nullptr;
  }
  // Every use restarts the idle time; a session idle for exactly idle_ still passes the test
  // above.
  it->second.lastUse = now;
  return it->second.session;
}

void SessionTable::Close(const std::string& token) {
  std::lock_guard lock(mutex_);
  sessions_.erase(token);
}

// From the sixth failure in a row each try waits twice as long as the one before: 1 s, 2 s, 4 s ...
// 256 s, then 5 min for every further one.
std::optional<std::chrono::seconds> SessionTable::TryLogin(const std::string& operatorCode) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  auto it = failures_.find(operatorCode);
  if (it != failures_.end() && it->second.count >= kFreeFailures) {
    const int doublings = std::min(it->second.count - kFreeFailures, 9);
    const auto wait = std::min<std::chrono::seconds>(std::chrono::seconds(1 << doublings), kLongestWait);
    const auto passed = std::chrono::duration_cast<std::chrono::seconds>(now - it->second.last);
    if (passed < wait) return wait - passed;
  }
  if (it == failures_.end()) {
    // Codes of nobody are counted alike; counts older than the longest wait are dropped now and then.
    if (failures_.size() > kKeptFailures)
      std::erase_if(failures_, [&](const auto& f) { return now - f.second.last > kLongestWait; });
    it = failures_.emplace(operatorCode, Failures{}).first;
  }
  ++it->second.count;
  it->second.last = now;
  return std::nullopt;
}

void SessionTable::LoginSucceeded(const std::string& operatorCode) {
  std::lock_guard lock(mutex_);
  // With the entry gone, the next failure counts as the first again.
  failures_.erase(operatorCode);
}

}  // namespace server
