/*
 * Keeps the operations in a vector searched linearly under a reader-writer lock, and hands out
 * shared pointers to immutable entries, so a caller can keep using one after it is replaced or
 * removed.
 */
#include "server/OperationRegistry.h"

#include <algorithm>
#include <mutex>

namespace server {

bool SameName(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so "GetLot" does not match "GetLote"; bytes
  // outside A-Z must match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

void OperationRegistry::Register(std::string name, ArgSchema args, Operation run, Access access, Scope scope) {
  std::unique_lock lock(mutex_);
  auto entry = std::make_shared<const Entry>(Entry{std::move(name), std::move(args), std::move(run), access, scope});
  for (auto& e : entries_)
    if (SameName(e->name, entry->name)) {
      // Replacing in place keeps the name's position and at most one entry per name, so Find can
      // stop at its first match.
      e = std::move(entry);
      return;
    }
  entries_.push_back(std::move(entry));
}

bool OperationRegistry::Unregister(std::string_view name) {
  std::unique_lock lock(mutex_);
  return std::erase_if(entries_, [&](const auto& e) { return SameName(e->name, name); }) > 0;
}

std::shared_ptr<const OperationRegistry::Entry> OperationRegistry::Find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  for (const auto& e : entries_)
    if (SameName(e->name, name)) return e;
  return nullptr;
}

std::vector<std::string> OperationRegistry::Names() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  // Copied, so the list stays valid once the lock is released.
  for (const auto& e : entries_) names.push_back(e->name);
  return names;
}

}  // namespace server
