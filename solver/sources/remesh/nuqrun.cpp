#include "remesh/nuqrun.h"

#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "input/runend.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/prenuq.h"
#include "remesh/remesh_checks.h"

extern char** environ;

namespace vosk {

namespace {

void warn(const std::string& line) {
  fio::screen(line);
  wline(55, line);
}

}  // namespace

std::string nuq_folder() {
  if (const char* v = std::getenv("TALVERON")) {
    const std::string f = std::string(v).substr(0, 128);
    if (!f.empty()) return f;
  }
  return std::string(trim(name_db::exe_path));
}

namespace {

// What the mesher writes on its standard error, read from the pipe without
// waiting; the last few thousand characters are kept.
struct error_text {
  int fd = -1;
  std::string text;
  void drain() {
    char b[4096];
    for (;;) {
      const ssize_t n = read(fd, b, sizeof b);
      if (n > 0) {
        text.append(b, std::size_t(n));
        if (text.size() > 8000) text.erase(0, text.size() - 4000);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // nothing more now (EAGAIN) or the end of the pipe
      }
    }
  }
  // Its lines without blanks at their ends, joined by "; ".
  std::string lines() const {
    std::string r, l;
    std::istringstream in(text);
    while (std::getline(in, l)) {
      const auto a = l.find_first_not_of(" \t\r"), b = l.find_last_not_of(" \t\r");
      if (a == std::string::npos) continue;
      r += (r.empty() ? "" : "; ") + l.substr(a, b - a + 1);
    }
    return r;
  }
};

// The signals that end a run from outside (Ctrl-C, a kill, a closed
// terminal), caught while the mesher runs: the mesher leads a process group
// of its own, so the terminal's Ctrl-C never reaches it, and a run that died
// of the signal at once would leave it running and its files behind.
volatile std::sig_atomic_t caught_signal = 0;
extern "C" void note_signal(int sig) { caught_signal = sig; }

struct signals_caught {
  static constexpr int which[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old[3];
  signals_caught() {
    caught_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    for (int k = 0; k < 3; ++k) sigaction(which[k], &sa, &old[k]);
  }
  ~signals_caught() {
    for (int k = 0; k < 3; ++k) sigaction(which[k], &old[k], nullptr);
  }
};

}  // namespace

void run_nuq(std::string_view refset, int remesh) {
  namespace fs = std::filesystem;
  const std::string base(trim(name_db::output));
  const std::string wd = prenuq_workdir();
  std::error_code ec;
  fs::remove(wd + base + ".nms", ec);
  // A stop here removes what the mesher left (the data-file copy goes with
  // every stop of the run).
  auto stop = [&](const std::string& why) {
    fs::remove(wd + base + ".nms", ec);
    fs::remove_all(wd + base + ".nuq", ec);
    runen3(why);
  };

  std::string prog = fs::absolute(nuq_folder() + "nuq.exe", ec).string();
  if (ec) prog = nuq_folder() + "nuq.exe";
  std::vector<std::string> args = {prog, "-n", "-b", base + ".bnx"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Its standard error comes back through a pipe, so that a failure's
  // reason reaches the stop message and the run log.
  int pipe_fd[2] = {-1, -1};
  if (pipe2(pipe_fd, O_CLOEXEC) != 0) pipe_fd[0] = pipe_fd[1] = -1;
  error_text err;
  err.fd = pipe_fd[0];
  if (err.fd >= 0) fcntl(err.fd, F_SETFL, fcntl(err.fd, F_GETFL) | O_NONBLOCK);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (pipe_fd[1] >= 0) posix_spawn_file_actions_adddup2(&fa, pipe_fd[1], 2);
  posix_spawn_file_actions_addchdir_np(&fa, wd.c_str());
  // The mesher leads a process group of its own, so that the group can be
  // ended when it overruns its time limit.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::optional<signals_caught> signals(std::in_place);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (pipe_fd[1] >= 0) close(pipe_fd[1]);
  struct closer {
    int fd;
    ~closer() {
      if (fd >= 0) close(fd);
    }
  } keep{err.fd};
  if (rc != 0)
    stop(remesh_head(refset, remesh) + "THE OUTSIDE MESHER " + prog + " COULD NOT BE STARTED: " + std::strerror(rc));

  const double minutes = meshmo_db::r_mesher_minutes;
  std::ostringstream text;
  text << minutes;
  const std::string shown = text.str();
  fio::screen("     Waiting for the outside mesher (time limit " + shown + " minutes)");
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::duration<double> limit(minutes * 60.0);
  auto pause = std::chrono::microseconds(200);
  int st = 0, lost = 0;  // lost: the error of a wait that failed
  bool overran = false, ended = false;
  int interrupted = 0;  // the signal that ended the wait
  while (!ended) {
    if (err.fd >= 0) err.drain();
    if (caught_signal != 0) {
      interrupted = caught_signal;
      kill(-pid, SIGKILL);
      pid_t r = 0;
      do r = waitpid(pid, &st, 0);
      while (r < 0 && errno == EINTR);
      break;
    }
    const pid_t w = waitpid(pid, &st, WNOHANG);
    if (w == pid) {
      ended = true;
    } else if (w < 0 && errno != EINTR) {
      // Its end and status cannot be known (it is no child of this run any
      // more): whatever it wrote cannot be trusted.
      lost = errno;
      break;
    } else if (std::chrono::steady_clock::now() - start > limit) {
      kill(-pid, SIGKILL);
      pid_t r = 0;
      do r = waitpid(pid, &st, 0);
      while (r < 0 && errno == EINTR);
      overran = true;
      break;
    } else {
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(50000));
    }
  }
  if (err.fd >= 0) err.drain();
  signals.reset();
  if (!interrupted) interrupted = caught_signal;  // one that came as the mesher ended
  if (interrupted)
    stop(remesh_head(refset, remesh) + "THE RUN WAS INTERRUPTED BY SIGNAL " + std::to_string(interrupted) +
         " WHILE THE OUTSIDE MESHER RAN: THE MESHER WAS ENDED");
  if (lost)
    stop(remesh_head(refset, remesh) + "THE OUTSIDE MESHER " + prog + " COULD NOT BE WAITED FOR: " +
         std::strerror(lost));
  if (overran)
    stop(remesh_head(refset, remesh) + "THE OUTSIDE MESHER " + prog + " DID NOT END WITHIN ITS TIME LIMIT OF " + shown +
         " MINUTES (MSHLIM) AND WAS ENDED");
  const std::string said = err.lines();
  if (ended && (!WIFEXITED(st) || WEXITSTATUS(st) != 0)) {
    const std::string how = WIFEXITED(st) ? "WITH EXIT STATUS " + std::to_string(WEXITSTATUS(st))
                                          : "BY SIGNAL " + std::to_string(WIFSIGNALED(st) ? WTERMSIG(st) : -1);
    stop(remesh_head(refset, remesh) + "THE OUTSIDE MESHER " + prog + " FAILED " + how +
         (said.empty() ? std::string(" AND GAVE NO REASON") : ": " + said));
  }
  // Whatever a mesher that succeeded wrote on its standard error.
  if (!said.empty()) warn(" The outside mesher wrote: " + said);
  fs::remove_all(wd + base + ".nuq", ec);
}

}  // namespace vosk
