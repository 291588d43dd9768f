/*
 * Starts an oracle program as a child process, collects its standard output through a pipe until
 * end of file, then waits for it and records a test failure unless it exited with 0. Text that
 * arrived before such a failure is still returned. The line splitter is independent of this and
 * works on any text.
 */
#include "testkit/oracle.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "testkit/paths.h"

extern char** environ;

namespace vosk::testkit {

std::string run_oracle(std::string_view name, const std::vector<std::string>& args) {
  const std::string path = std::string(VOSK_ORACLE_DIR) + "/oracle_" + std::string(name);
  std::vector<std::string> argv_text;
  argv_text.push_back(path);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of argv_text, so that vector must be complete before this
  // loop and must outlive the spawn.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fd[2];
  if (pipe(fd) != 0) {
    ADD_FAILURE() << "cannot make a pipe for " << path;
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fd[0]);
  posix_spawn_file_actions_adddup2(&actions, fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fd[1]);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end, or the read loop below would never see end of file.
  close(fd[1]);
  std::string out;
  if (rc != 0) {
    close(fd[0]);
    ADD_FAILURE() << "cannot start " << path << ": error " << rc;
    return out;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << path << " ended with status " << status;
  }
  return out;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  // "a\nb" and "a\nb\n" both give two lines; "a\n\n" gives "a" and an empty line, and an empty
  // text gives none.
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace vosk::testkit
