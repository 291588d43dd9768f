#include "input/del_old_files.h"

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

// The regular files of the folder; the data file and its generated copy
// are never among the candidates, whatever their names.
std::vector<fs::path> candidates(const fs::path& dir) {
  std::vector<fs::path> keep;
  for (const std::string& n : {std::string(trim(name_db::input)), std::string(trim(name_db::data_file))})
    if (!n.empty()) keep.push_back(dir / n);
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    bool kept = false;
    for (const fs::path& k : keep)
      if (fs::equivalent(it->path(), k, e2)) kept = true;
    if (!kept) files.push_back(it->path());
  }
  return files;
}

void remove_matching(const std::vector<fs::path>& files, const std::vector<pattern>& pats) {
  for (const pattern& p : pats)
    for (const fs::path& f : files) {
      if (!p.matches(f.filename().string())) continue;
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
      bool any = false;
      for (const fs::path& f : files) any = any || exact.matches(f.filename().string());
      if (any) remove_matching(files, {{out, std::string(rest) + "*"}});
      return;
    }
  }
  remove_matching(candidates(dir), pats);
}

}  // namespace vosk::c_input
