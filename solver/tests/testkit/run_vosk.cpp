/*
 * Runs programs as child processes in a chosen directory and gives back their exit status and
 * screen text; the other helpers build on that. One feeds a deck to a checking run in a temporary
 * directory, and one calls a Python script on a run's results. For restarts, one function makes
 * the last dump of a run fail and restarts from the dump before it, and another then lists the
 * files in which two runs differ.
 */
#include "testkit/run_vosk.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "testkit/testkit.h"

extern char** environ;

namespace vosk::testkit {

run_result run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd) {
  run_result r;
  int pipefd[2];
  if (::pipe(pipefd) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard output and standard error share one pipe, so r.screen holds both in the order in
  // which they were written.
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<char*> argv;
  // The child changes to cwd before the program is started, so a relative exe has to be resolved
  // against the parent's directory first.
  std::string prog = std::filesystem::absolute(exe).string();
  argv.push_back(prog.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(pipefd[1]);
  if (rc != 0) {
    ::close(pipefd[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) r.screen.append(buf, std::size_t(n));
  ::close(pipefd[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A child ended by a signal has no exit status and gives -1, which no normal exit can give.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool have_python_vtk() {
  // Evaluated on the first call only, so the import is tried at most once in a test process, and
  // not at all without the interpreter.
  static const bool have =
      std::filesystem::exists("/usr/bin/python3") &&
      run_program("/usr/bin/python3", {"-c", "import vtk"}, std::filesystem::temp_directory_path().string()).status == 0;
  return have;
}

run_result check_series(const std::string& dir, const std::string& run, const std::vector<std::string>& args) {
  std::vector<std::string> a = {std::string(VOSK_CASES_DIR) + "/vosk_post/check_series.py", dir, run};
  a.insert(a.end(), args.begin(), args.end());
  return run_program("/usr/bin/python3", a, dir);
}

check_result check_data(const std::string& data) {
  tmpdir dir;
  spit(dir.file("job.dat"), data);
  const run_result run = run_vosk({"job.dat", "CHK"}, dir.path().string());
  // The report is read before dir goes out of scope, and the result holds the texts themselves,
  // not paths.
  return {run.status, run.screen, slurp(dir.file("job.rep"))};
}

// Returns an empty string on success, else a message saying which step failed. The folder `whole`
// must hold a finished run of the same deck, as its pointer file tells which dump is the last.
std::string restart_before_last_dump(const std::string& whole, const std::string& dir, const std::string& name,
                                     const std::string& data, const std::vector<std::string>& words,
                                     bool test_element, const std::string& stage, const std::string& fresh) {
  namespace fs = std::filesystem;
  const std::string stem = name.substr(0, name.rfind('.'));
  const std::string pointer = stem + stage + ".rsf";
  std::string last = slurp(whole + "/" + pointer);  // "{stem}{stage}.nnn\n"
  // The 5 counts the dot, three digits and the line end: stem "job" with an empty stage gives
  // "job.012\n", 3 + 0 + 5 = 8 characters.
  if (last.size() != stem.size() + stage.size() + 5 || last.back() != '\n')
    return "the pointer file names no dump: " + last;
  last.pop_back();
  const int n = std::stoi(last.substr(last.size() - 3));
  if (n < 2) return "the whole run made no dump inside its strategy";
  // Adding 1000 and cutting the first digit keeps the leading zeros: n = 12 gives 1011, then
  // "011".
  const std::string before = stem + stage + "." + std::to_string(1000 + n - 1).substr(1);
  spit(dir + "/" + name, data);
  // A directory under the name of the last dump keeps the program from opening a file there, so
  // exactly that dump fails. The run must then stop with status 1 and leave the pointer at the
  // dump before.
  fs::create_directory(dir + "/" + last);
  std::vector<std::string> args = {name};
  args.insert(args.end(), words.begin(), words.end());
  const auto run = [&](const std::vector<std::string>& a) {
    return test_element ? run_vosk_test_element(a, dir) : run_vosk(a, dir);
  };
  run_result r = run(args);
  if (r.status != 1) return "the run whose last dump failed did not stop: " + r.screen;
  if (slurp(dir + "/" + pointer) != before + "\n") return "the pointer file does not name " + before;
  // The blocking directory must go before the restart, which comes to the same dump again and
  // needs the name for its file.
  fs::remove(dir + "/" + last);
  if (!fresh.empty())
    for (const std::string& f : {name, stem + ".rsf", before}) {
      std::error_code ec;
      fs::copy_file(dir + "/" + f, fresh + "/" + f, fs::copy_options::overwrite_existing, ec);
      if (ec) return "cannot copy " + f + " to the fresh folder";
    }
  args = {name, "RES", "RSF=" + stem + ".rsf"};
  args.insert(args.end(), words.begin(), words.end());
  // The restart runs in the folder of the stopped run and, if one is given, in the fresh folder
  // that holds only the copied files as far as this function fills it.
  for (const std::string& where : {dir, fresh}) {
    if (where.empty()) continue;
    r = test_element ? run_vosk_test_element(args, where) : run_vosk(args, where);
    if (r.status != 0) return "the restart in " + where + " did not end normally: " + r.screen;
    if (r.screen.find("Program succesfully restarted") == std::string::npos) return "no restart: " + r.screen;
  }
  return {};
}

// The comparison goes one way: a file of `whole` that is absent from `other` or differs in any
// byte is listed, but a file found only in `other` is not.
std::vector<std::string> differing_run_files(const std::string& whole, const std::string& other,
                                             const std::string& stem) {
  namespace fs = std::filesystem;
  std::vector<std::string> bad;
  // "job.012" and "job.012.x" match, "job.0123" does not, since a fourth digit follows.
  auto dumpish = [](const std::string& n) {
    // a dot, three digits, then the end or a dot: a dump or a copy beside it
    for (std::size_t k = 0; k + 3 < n.size(); ++k)
      if (n[k] == '.' && std::isdigit(static_cast<unsigned char>(n[k + 1])) &&
          std::isdigit(static_cast<unsigned char>(n[k + 2])) && std::isdigit(static_cast<unsigned char>(n[k + 3])) &&
          (k + 4 == n.size() || n[k + 4] == '.'))
        return true;
    return false;
  };
  for (const fs::directory_entry& e : fs::directory_iterator(whole)) {
    const std::string name = e.path().filename().string(), x = e.path().extension().string();
    if (!name.starts_with(stem) || x == ".rsf" || x == ".tim" || x == ".bnx" || dumpish(name)) continue;
    if (!fs::exists(other + "/" + name) || slurp(other + "/" + name) != slurp(e.path().string())) bad.push_back(name);
  }
  // Directory iteration has no fixed order, so sorting keeps the list the same from run to run.
  std::sort(bad.begin(), bad.end());
  return bad;
}

}  // namespace vosk::testkit
