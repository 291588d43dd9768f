#include "remesh/nuqrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/runend.h"
#include "input/fio.h"
#include "input/name_db.h"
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
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    warn(" WARNING: the outside mesher " + prog + " could not be started: " + std::strerror(rc));
  } else {
    int st = 0;
    pid_t w = 0;
    do w = waitpid(pid, &st, 0);
    while (w < 0 && errno == EINTR);
    if (w < 0) warn(" WARNING: the outside mesher " + prog + " could not be waited for: " + std::strerror(errno));
    else if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
      warn(" WARNING: the outside mesher " + prog + " ended with status " +
           std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1));
  }
  fs::remove_all(wd + base + ".nuq", ec);
}

}  // namespace vosk
