#include "platform/ui/BackgroundJobs.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/Dispatcher.h"

namespace ui {

namespace {

struct TJob {
  std::function<void(std::exception_ptr)> done;
  std::exception_ptr failure;
  bool ended = false;
  std::thread worker;
};

// The jobs under way; the workers are joined before their job leaves, also at the program's end.
struct TJobs {
  std::mutex mutex;
  std::condition_variable ended;
  std::list<TJob> jobs;
  TJobEndedHook hook;
  ~TJobs() {
    for (TJob& job : jobs)
      if (job.worker.joinable()) job.worker.join();
  }
};

TJobs& Jobs() {
  static TJobs jobs;
  return jobs;
}

}  // namespace

void RunInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> done) {
  TJobs& all = Jobs();
  std::lock_guard lock(all.mutex);
  TJob& job = all.jobs.emplace_back();
  job.done = std::move(done);
  job.worker = std::thread([&all, &job, work = std::move(work)] {
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    TJobEndedHook hook;
    {
      std::lock_guard lock(all.mutex);
      job.failure = failure;
      job.ended = true;
      hook = all.hook;
    }
    all.ended.notify_all();
    if (hook) hook();
  });
}

int FinishEndedJobs() {
  TJobs& all = Jobs();
  std::vector<TJob> ended;
  {
    std::lock_guard lock(all.mutex);
    for (auto it = all.jobs.begin(); it != all.jobs.end();) {
      if (!it->ended) {
        ++it;
        continue;
      }
      ended.push_back(std::move(*it));
      it = all.jobs.erase(it);
    }
  }
  for (TJob& job : ended) {
    job.worker.join();
    Dispatch([&job] { job.done(job.failure); });
  }
  return static_cast<int>(ended.size());
}

void FinishAllJobs() {
  TJobs& all = Jobs();
  {
    std::unique_lock lock(all.mutex);
    all.ended.wait(lock, [&all] {
      for (const TJob& job : all.jobs)
        if (!job.ended) return false;
      return true;
    });
  }
  FinishEndedJobs();
}

int UnfinishedJobs() {
  TJobs& all = Jobs();
  std::lock_guard lock(all.mutex);
  return static_cast<int>(all.jobs.size());
}

TJobEndedHook SetJobEndedHook(TJobEndedHook hook) {
  TJobs& all = Jobs();
  std::lock_guard lock(all.mutex);
  TJobEndedHook old = std::move(all.hook);
  all.hook = std::move(hook);
  return old;
}

}  // namespace ui
