#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

class TComponent;

// Thrown for a mistake in code that builds or drives windows (duplicate name, a robot action a
// person could not do, an unscripted dialog); the event dispatcher never swallows it.
class EScriptError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A named part of a window. Its owner finds it by name and, when it holds it, destroys it.
class TComponent {
 public:
  // Registers with `owner` (may be null); a name already used among the owner's components throws EScriptError.
  explicit TComponent(TComponent* owner, std::string name = {});
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name);  // throws EScriptError on a duplicate among the owner's components
  TComponent* Owner() const { return owner_; }
  int Tag = 0;

  // Components registered with this owner, in creation order.
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Component of that name among this owner's, without regard to case; null when absent.
  TComponent* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Whether this owner destroys `c`; DestroyHeld destroys it now (false when it does not hold it).
  bool Holds(const TComponent* c) const;
  bool DestroyHeld(TComponent* c);

  // Creates a component owned and destroyed by this one: T(this, name, args...).
  template <class T, class... Args>
  T& Make(std::string name, Args&&... args) {
    auto p = std::make_unique<T>(this, std::move(name), std::forward<Args>(args)...);
    T& ref = *p;
    held_.push_back(std::move(p));
    return ref;
  }

 protected:
  // Destroys the held components, last made first; forms call it while they are still whole.
  void DestroyComponents() noexcept;

 private:
  void Remove(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<std::unique_ptr<TComponent>> held_;
};

}  // namespace ui
