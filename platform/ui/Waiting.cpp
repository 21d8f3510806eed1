#include "platform/ui/Waiting.h"

#include <atomic>
#include <exception>
#include <thread>

namespace ui {

namespace {

TWaitPump& Pump() {
  static TWaitPump pump;
  return pump;
}

thread_local bool waiting = false;

}  // namespace

TWaitPump SetWaitPump(TWaitPump pump) {
  TWaitPump old = std::move(Pump());
  Pump() = std::move(pump);
  return old;
}

bool InsideWait() { return waiting; }

void WhileWaiting(const std::function<void()>& work) {
  // A pump that runs while another wait pumps would start a second worker from inside the first
  // wait: the inner one runs inline instead.
  const TWaitPump pump = Pump();
  if (!pump || waiting) {
    work();
    return;
  }
  waiting = true;
  struct Reset {
    ~Reset() { waiting = false; }
  } reset;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) pump();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ui
