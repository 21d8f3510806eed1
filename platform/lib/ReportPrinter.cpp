/*
 * Finds the default printer and hands it a PDF by running CUPS's lpstat and lp as child processes.
 * Run starts the program, gathers its output until it ends and answers an Outcome. Both callers
 * test ran before they read the exit status, which means nothing otherwise.
 */
#include "platform/lib/ReportPrinter.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/db/Errors.h"

extern char** environ;

namespace lib {

namespace {

struct Outcome {
  bool ran = false;
  int status = -1;
  std::string output;
};

// Runs a program found on the PATH with its arguments (no shell), its output and errors captured.
Outcome Run(std::vector<std::string> args) {
  Outcome out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading, or read would never see the
  // end of the output.
  close(pipeFds[1]);
  if (rc == 0) {
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.output.append(buffer, static_cast<size_t>(n));
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &out.status, 0);
    // A program that could not be executed may show up as exit status 127 instead of an error from
    // the spawn; a child ended by a signal does not count as run either.
    out.ran = WIFEXITED(out.status) && WEXITSTATUS(out.status) != 127;
  }
  close(pipeFds[0]);
  return out;
}

}  // namespace

std::optional<std::string> DefaultPrinter() {
  const Outcome lpstat = Run({"lpstat", "-d"});
  if (!lpstat.ran || WEXITSTATUS(lpstat.status) != 0) return std::nullopt;
  // "system default destination: Office" (or "no system default destination").
  const std::string marker = "destination: ";
  // The colon in the marker tells the two answers apart. For Office it is found at 15 and is 13
  // long, so the name starts at 28.
  const size_t at = lpstat.output.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::string name = lpstat.output.substr(at + marker.size());
  name = name.substr(0, name.find_first_of("\r\n"));
  if (name.empty()) return std::nullopt;
  return name;
}

void SendToPrinter(const std::string& printer, const std::string& pdfPath, const std::string& title) {
  const Outcome lp = Run({"lp", "-d", printer, "-t", title, "--", pdfPath});
  if (!lp.ran || WEXITSTATUS(lp.status) != 0)
    throw db::EDatabaseError("A impressora " + printer + " recusou o relatório: " + lp.output);
}

}  // namespace lib
