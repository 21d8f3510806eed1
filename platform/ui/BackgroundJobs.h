#pragma once
#include <exception>
#include <functional>

namespace ui {

// Work that must not hold the window (a print service that may not answer): it runs on a worker
// thread while the person goes on, and its outcome comes back to the user-interface thread as an
// event of its own when the event loop is idle.

// Starts `work` on a worker thread; once it has ended, `done` runs on the user-interface thread
// (as one event through Dispatch) with what `work` threw, or null. The work must touch nothing the
// screen reads, and must end by itself (give it a deadline).
void RunInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> done);
// Runs, each as one event, the `done` of the jobs that have ended; the event loop calls it when
// idle. Answers how many ran.
int FinishEndedJobs();
// Waits until every job has ended, then runs their `done` (a test's idle point; the end of a session).
void FinishAllJobs();
// Jobs started whose `done` has not run yet.
int UnfinishedJobs();

// The renderer's hook, called on the worker thread as a job ends, to wake its event loop; answers
// the previous one.
using TJobEndedHook = std::function<void()>;
TJobEndedHook SetJobEndedHook(TJobEndedHook hook);

}  // namespace ui
