#include "remesh/nuqrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "input/runend.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/prenuq.h"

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

void run_nuq() {
  namespace fs = std::filesystem;
  const std::string base(trim(name_db::output));
  const std::string wd = prenuq_workdir();
  std::error_code ec;
  fs::remove(wd + base + ".nms", ec);

  std::string prog = fs::absolute(nuq_folder() + "nuq.exe", ec).string();
  if (ec) prog = nuq_folder() + "nuq.exe";
  std::vector<std::string> args = {prog, "-n", "-b", base + ".bnx"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, wd.c_str());
  // The mesher leads a process group of its own, so that the group can be
  // ended when it overruns its time limit.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    warn(" WARNING: the outside mesher " + prog + " could not be started: " + std::strerror(rc));
  } else {
    const double minutes = meshmo_db::r_mesher_minutes;
    std::ostringstream text;
    text << minutes;
    const std::string shown = text.str();
    fio::screen("     Waiting for the outside mesher (time limit " + shown + " minutes)");
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> limit(minutes * 60.0);
    auto pause = std::chrono::microseconds(200);
    int st = 0;
    bool overran = false, ended = false;
    while (!ended) {
      const pid_t w = waitpid(pid, &st, WNOHANG);
      if (w == pid) {
        ended = true;
      } else if (w < 0 && errno != EINTR) {
        warn(" WARNING: the outside mesher " + prog + " could not be waited for: " + std::strerror(errno));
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
    if (overran) {
      fs::remove(wd + base + ".nms", ec);
      fs::remove_all(wd + base + ".nuq", ec);
      runen3("REMESH: THE OUTSIDE MESHER " + prog + " DID NOT END WITHIN ITS TIME LIMIT OF " + shown +
             " MINUTES (MSHLIM) AND WAS ENDED");
    }
    if (ended && (!WIFEXITED(st) || WEXITSTATUS(st) != 0))
      warn(" WARNING: the outside mesher " + prog + " ended with status " +
           std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1));
  }
  fs::remove_all(wd + base + ".nuq", ec);
}

}  // namespace vosk
