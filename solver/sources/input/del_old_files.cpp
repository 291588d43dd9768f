#include "input/del_old_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"

namespace vosk::c_input {

namespace {

namespace fs = std::filesystem;

// Glob match of a whole text: "?" one character, "*" any run of characters.
bool glob(std::string_view s, std::string_view p) {
  std::size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// One pattern: a literal head (the output base name, or nothing) followed by
// a wildcard tail.
struct pattern {
  std::string head;
  std::string tail;
  bool matches(const std::string& name) const {
    return name.starts_with(head) && glob(std::string_view(name).substr(head.size()), tail);
  }
};

// The regular files of the folder, by name. The data file and its generated
// copy are never removed, whatever their names: `protected_files` tells
// them apart by identity, checked only for files a pattern has picked.
std::vector<fs::path> candidates(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_regular_file(e2)) files.push_back(it->path());
  }
  return files;
}

struct protected_files {
  std::vector<struct stat> ids;
  explicit protected_files(const fs::path& dir) {
    for (const std::string& n : {std::string(trim(name_db::input)), std::string(trim(name_db::data_file))}) {
      struct stat st {};
      if (!n.empty() && ::stat((dir / n).c_str(), &st) == 0) ids.push_back(st);
    }
  }
  bool holds(const fs::path& f) const {
    if (ids.empty()) return false;
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) return true;  // cannot tell: leave it
    for (const struct stat& k : ids)
      if (k.st_dev == st.st_dev && k.st_ino == st.st_ino) return true;
    return false;
  }
};

void remove_matching(const fs::path& dir, const std::vector<fs::path>& files, const std::vector<pattern>& pats) {
  const protected_files keep(dir);
  for (const pattern& p : pats)
    for (const fs::path& f : files) {
      if (!p.matches(f.filename().string()) || keep.holds(f)) continue;
      std::error_code ec;
      fs::remove(f, ec);
    }
}

}  // namespace

void del_old_files(int task, std::string_view rest) {
  if (task < 0 || task > 3) runend("del_old_files: non valid task, programming error");
  if (gvar_db::actchk) return;  // a data-check run deletes nothing
  const std::string out(trim(name_db::output));
  const fs::path dir(dir_prefix());
  std::vector<pattern> pats;
  switch (task) {
    case 0:
      pats = {{out, ".post.*"}};
      break;
    case 1:
      for (const char* ext : {".rpt", ".rep", ".rea", ".rsn", ".deb", ".rsf", ".fct", ".st2", ".st_"})
        pats.push_back({out, ext});
      pats.push_back({"", "FLC_*"});
      pats.push_back({"", "TFC_*"});
      for (const char* t : {".@*.???", ".@*.???.*", ".@*_f.???.*", ".@*-PAIR-*.???"}) pats.push_back({out, t});
      break;
    case 2:
      for (const char* t : {".???", ".???.*", "-PAIR-*.???", "_s*.post.???"}) pats.push_back({out, t});
      break;
    case 3: {
      const std::vector<fs::path> files = candidates(dir);
      const pattern exact{out, std::string(rest)};
      const protected_files keep(dir);
      bool any = false;
      for (const fs::path& f : files) any = any || (exact.matches(f.filename().string()) && !keep.holds(f));
      if (any) remove_matching(dir, files, {{out, std::string(rest) + "*"}});
      return;
    }
  }
  remove_matching(dir, candidates(dir), pats);
}

}  // namespace vosk::c_input
