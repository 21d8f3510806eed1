#include "server/OperationRegistry.h"

#include <algorithm>
#include <mutex>

namespace server {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::size_t OperationRegistry::NameHash::operator()(std::string_view name) const {
  std::size_t h = 14695981039346656037u;  // FNV-1a
  for (const char c : name) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211u;
  return h;
}

bool OperationRegistry::NameEqual::operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }

void OperationRegistry::Register(std::string name, ArgSchema args, Operation run, Access access, Scope scope) {
  std::unique_lock lock(mutex_);
  auto entry = std::make_shared<const Entry>(Entry{std::move(name), std::move(args), std::move(run), access, scope});
  byName_.insert_or_assign(entry->name, entry);
  for (auto& e : entries_)
    if (SameName(e->name, entry->name)) {
      e = std::move(entry);
      return;
    }
  entries_.push_back(std::move(entry));
}

bool OperationRegistry::Unregister(std::string_view name) {
  std::unique_lock lock(mutex_);
  if (const auto found = byName_.find(name); found != byName_.end()) byName_.erase(found);
  return std::erase_if(entries_, [&](const auto& e) { return SameName(e->name, name); }) > 0;
}

std::shared_ptr<const OperationRegistry::Entry> OperationRegistry::Find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

std::vector<std::string> OperationRegistry::Names() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  // Copied, so the list stays valid once the lock is released.
  for (const auto& e : entries_) names.push_back(e->name);
  return names;
}

}  // namespace server
