#pragma once

namespace lib {

// A unit's finalisation: runs the given reset when the library holding the unit is unloaded (or
// the process ends). Define it after the unit's variables, so it runs before they are destroyed.
class TUnitFinalization {
 public:
  explicit TUnitFinalization(void (*finalize)() noexcept) : finalize_(finalize) {}
  ~TUnitFinalization() { finalize_(); }
  TUnitFinalization(const TUnitFinalization&) = delete;
  TUnitFinalization& operator=(const TUnitFinalization&) = delete;

 private:
  void (*finalize_)() noexcept;
};

}  // namespace lib
