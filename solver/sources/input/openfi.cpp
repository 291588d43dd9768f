#include "input/openfi.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "input/c_input_files.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/restart_files.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "mainp/wrtst2_oif.h"
#include "remesh/meshmo_db.h"

namespace vosk::c_input {

std::string dir_prefix() {
  std::string d(trim(name_db::input_path));
  return d.empty() ? std::string("./") : d + "/";
}

int lfile(std::string_view name) {
  std::size_t k = name.rfind(".@");
  if (k != std::string_view::npos) return int(k);
  return int(trim(name).size());
}

namespace {

// The result files a restart puts back once its dump has been read whole:
// (kept copy, result file) pairs; an empty copy name removes the result
// file, which did not exist when the dump was taken.
std::vector<std::pair<std::string, std::string>> dump_results_to_put_back;

// The header records of history units 21, 22, ... kept by the last dump read.
std::vector<std::vector<fio::record>> history_headers;

// The copies that a dump read inside a strategy holds are written to
// {result}{restored_suffix} until the whole dump has been read.
std::vector<std::pair<std::string, std::string>> restored_from_dump;
// The project part of the output name under which the restart puts the
// files back ({dir}{out} of the restart); empty when nothing is restored.
std::string restore_project;
// Result units that the dump found open under a name of their own (a
// contact history that a remeshed stage goes on writing under the name of
// the stage it began in): the restart opens them under that name again, once.
std::map<int, std::string> reopen_names;
constexpr const char* restored_suffix = ".restored";
constexpr std::size_t result_chunk = std::size_t(1) << 20;

constexpr int history_first = 21, history_last = 40;
constexpr int most_header_records = 16;  // a header longer than this is not kept

// The records of the history file on unit u before its first time record
// (a record of one real, 8 bytes); empty when the file cannot be read or
// its header is longer than most_header_records.
std::vector<fio::record> history_header_of(int u) {
  std::vector<fio::record> h;
  const std::string path = fio::name_of(u);
  if (path.empty()) return h;
  fio::flush(u);
  const int in = fio::free_unit();
  if (fio::open(in, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}) != 0)
    return h;
  for (;;) {
    const long long len = fio::next_record_length(in);
    if (len < 0 || len == 8) break;
    fio::record_in r;
    if (int(h.size()) == most_header_records || fio::read_record(in, r) != 0) {
      h.clear();
      break;
    }
    std::vector<unsigned char> bytes(r.length());
    if (!bytes.empty()) r.bytes(bytes.data(), bytes.size());
    fio::record w;
    w.bytes(bytes.data(), bytes.size());
    h.push_back(std::move(w));
  }
  fio::close(in);
  return h;
}

}  // namespace

void dump_history_headers(int unit, bool inside) {
  const int used = inside && !gvar_db::actchk ? std::max(0, std::min(sfile, history_last) - history_first + 1) : 0;
  wrec(unit, fio::record().i4(used));
  for (int u = history_first; u < history_first + used; ++u) {
    const std::vector<fio::record> h = history_header_of(u);
    wrec(unit, fio::record().i4(int(h.size())));
    for (const fio::record& r : h) wrec(unit, r);
  }
}

void rest_history_headers(int unit, std::string_view who) {
  history_headers.clear();
  fio::record_in r = rrec(unit, who);
  const int used = r.i4();
  if (used < 0 || used > history_last - history_first + 1)
    runen3(std::string(who) + ": THE RESTART FILE HOLDS " + std::to_string(used) +
           " HISTORY FILE HEADERS: IT IS DAMAGED");
  history_headers.resize(std::size_t(used));
  for (auto& h : history_headers) {
    fio::record_in c = rrec(unit, who);
    const int n = c.i4();
    if (n < 0 || n > most_header_records)
      runen3(std::string(who) + ": THE RESTART FILE HOLDS A HISTORY FILE HEADER OF " + std::to_string(n) +
             " RECORDS: IT IS DAMAGED");
    for (int k = 0; k < n; ++k) {
      fio::record_in x = rrec(unit, who);
      std::vector<unsigned char> bytes(x.length());
      if (!bytes.empty()) x.bytes(bytes.data(), bytes.size());
      fio::record w;
      w.bytes(bytes.data(), bytes.size());
      h.push_back(std::move(w));
    }
  }
}

bool has_history_header(int u) {
  const int k = u - history_first;
  return k >= 0 && k < int(history_headers.size()) && !history_headers[std::size_t(k)].empty();
}

bool write_history_header(int u) {
  if (!has_history_header(u)) return false;
  for (const fio::record& r : history_headers[std::size_t(u - history_first)]) wrec(u, r);
  return true;
}

namespace {

// What a dump read inside a strategy may restore, by the name after the
// project part of the output name (".@1.f16", ".@1_rm1.ctc",
// ".@1-PAIR-DIE.res"): the result files that travel with a dump, the status
// and index copies of a stage, and the contact pairs' gap plots; a name in
// the run's folder, of at most 64 characters.
constexpr int suffix_width = 64;

bool restorable_suffix(const std::string& x) {
  if (x.empty() || int(x.size()) > suffix_width || !x.starts_with(".@")) return false;
  if (x.find('/') != std::string::npos || x.find('\\') != std::string::npos || x.find("..") != std::string::npos)
    return false;
  // Not the copies kept beside a dump (".@1.032.f16"): a dot, three digits,
  // a dot.
  for (std::size_t k = 0; k + 4 < x.size(); ++k)
    if (x[k] == '.' && x[k + 4] == '.' && std::isdigit(static_cast<unsigned char>(x[k + 1])) &&
        std::isdigit(static_cast<unsigned char>(x[k + 2])) && std::isdigit(static_cast<unsigned char>(x[k + 3])))
      return false;
  for (const std::string& t : travelling_results(true))
    if (x.ends_with(t)) return x.find("-PAIR-") == std::string::npos;
  if (x.ends_with(".oi_") || x.ends_with(".st_") || x.ends_with(".pai")) return true;
  const std::size_t pair = x.find("-PAIR-");
  return pair != std::string::npos && pair + 10 < x.size() && (x.ends_with(".msh") || x.ends_with(".res"));
}

// The files of the strategy a dump inside it carries, by their names after
// the project part: those of its stages (the stage of the output name out
// and those a remesh began: out up to the strategy number, then "_", "-" or
// "."), and every result unit open under such a name, in name order.
std::vector<std::string> dumped_suffixes(const std::string& dir, const std::string& project, const std::string& out) {
  std::size_t k = project.size() + 2;  // past ".@"
  while (k < out.size() && std::isdigit(static_cast<unsigned char>(out[k]))) ++k;
  const std::string strategy = out.substr(0, k);
  std::vector<std::string> x;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(strategy) || name.size() == strategy.size()) continue;
    const char next = name[strategy.size()];
    if (next != '_' && next != '-' && next != '.') continue;
    const std::string sfx = name.substr(project.size());
    std::error_code e2;
    if (restorable_suffix(sfx) && it->is_regular_file(e2)) x.push_back(sfx);
  }
  std::sort(x.begin(), x.end());
  return x;
}

}  // namespace

void dump_result_copies(int unit, bool inside) {
  std::vector<std::string> suffixes;
  std::vector<std::pair<int, std::string>> units;  // (unit, name after the project part)
  const std::string dir = dir_prefix(), out(trim(name_db::output));
  const std::string project = out.substr(0, std::size_t(lfile(out)));
  if (inside && !gvar_db::actchk) {
    for (int u : result_units())
      if (fio::is_open(u)) {
        fio::flush(u);
        const std::string path = fio::name_of(u);
        if (path.starts_with(dir + project)) {
          const std::string sfx = path.substr(dir.size() + project.size());
          if (restorable_suffix(sfx)) units.emplace_back(u, sfx);
        }
      }
    suffixes = dumped_suffixes(dir, project, out);
  }
  wrec(unit, fio::record().i4(int(suffixes.size())).i4(int(units.size())));
  for (const auto& [u, sfx] : units) wrec(unit, fio::record().i4(u).text(sfx, suffix_width));
  std::vector<char> buf(suffixes.empty() ? 0 : result_chunk);
  for (const std::string& x : suffixes) {
    const std::string path = dir + project + x;
    auto cannot = [&] { runen2("DUMPIN: THE RESULT FILE " + path + " CANNOT BE READ INTO THE DUMP"); };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) cannot();
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size < 0) {
      std::fclose(f);
      cannot();
    }
    const long long chunks = (size + (long long)result_chunk - 1) / (long long)result_chunk;
    wrec(unit, fio::record().text(x, suffix_width).i4(int(chunks)).i4(int(size >> 31)).i4(int(size & 0x7fffffff)));
    for (long long k = 0; k < chunks; ++k) {
      const std::size_t n = std::size_t(std::min<long long>((long long)result_chunk, size - k * (long long)result_chunk));
      if (std::fread(buf.data(), 1, n, f) != n) {
        std::fclose(f);
        cannot();
      }
      wrec(unit, fio::record().bytes(buf.data(), n));
    }
    std::fclose(f);
  }
}

void rest_result_copies(int unit, std::string_view who) {
  for (const auto& r : restored_from_dump) {
    std::error_code ec;
    std::filesystem::remove(r.first, ec);
  }
  restored_from_dump.clear();
  reopen_names.clear();
  fio::record_in c = rrec(unit, who);
  const int nfile = c.i4(), nunit = c.i4();
  if (nfile < 0 || nfile > 10000 || nunit < 0 || nunit > int(result_units().size()))
    runen3(std::string(who) + ": THE RESTART FILE HOLDS " + std::to_string(nfile) + " RESULT FILES OF " +
           std::to_string(nunit) + " UNITS: IT IS DAMAGED");
  auto damaged = [&] { runen3(std::string(who) + ": THE RESTART FILE HOLDS A DAMAGED RESULT FILE RECORD"); };
  for (int i = 0; i < nunit; ++i) {
    fio::record_in r = rrec(unit, who);
    const int u = r.i4();
    const std::string sfx = r.text(suffix_width);
    const auto& known = result_units();
    if (std::find(known.begin(), known.end(), u) == known.end() || !restorable_suffix(sfx)) damaged();
    if (!restore_project.empty()) reopen_names[u] = restore_project + sfx;
  }
  for (int i = 0; i < nfile; ++i) {
    fio::record_in h = rrec(unit, who);
    const std::string x = h.text(suffix_width);
    const int chunks = h.i4();
    const long long high = h.i4(), low = h.i4();
    const long long size = (high << 31) | low;
    if (!restorable_suffix(x) || chunks < 0 || high < 0 || low < 0 ||
        (long long)chunks != (size + (long long)result_chunk - 1) / (long long)result_chunk)
      damaged();
    std::FILE* f = nullptr;
    std::string temp;
    if (!restore_project.empty()) {
      temp = restore_project + x + restored_suffix;
      f = std::fopen(temp.c_str(), "wb");
      if (!f) runen2("RESTAR: THE RESULT FILE " + temp + " CANNOT BE WRITTEN FROM THE DUMP");
      restored_from_dump.emplace_back(temp, restore_project + x);
    }
    long long left = size;
    for (int k = 0; k < chunks; ++k) {
      fio::record_in b = rrec(unit, who);
      const std::size_t want = std::size_t(std::min<long long>((long long)result_chunk, left));
      if (b.length() != want) {
        if (f) std::fclose(f);
        damaged();
      }
      left -= (long long)want;
      if (f && want > 0) {
        std::vector<unsigned char> bytes(want);
        b.bytes(bytes.data(), want);
        if (std::fwrite(bytes.data(), 1, want, f) != want) {
          std::fclose(f);
          runen2("RESTAR: THE RESULT FILE " + temp + " CANNOT BE WRITTEN FROM THE DUMP");
        }
      }
    }
    if (f && std::fclose(f) != 0) runen2("RESTAR: THE RESULT FILE " + temp + " CANNOT BE WRITTEN FROM THE DUMP");
  }
}

std::string reopen_path(int unit, const std::string& path) {
  const auto it = reopen_names.find(unit);
  if (it == reopen_names.end()) return path;
  const std::string kept = it->second;
  reopen_names.erase(it);
  return kept;
}

void reset_files() {
  sfile = 0;
  dump_results_to_put_back.clear();
  history_headers.clear();
  for (const auto& r : restored_from_dump) {
    std::error_code ec;
    std::filesystem::remove(r.first, ec);
  }
  restored_from_dump.clear();
  restore_project.clear();
  reopen_names.clear();
}

void put_back_dump_results() {
  // The copies the dump itself held come first: they are what the results
  // were when it was taken, wherever the dump was copied to.
  for (const auto& restored : restored_from_dump) {
    const std::string& temp = restored.first;
    const std::string& result = restored.second;
    std::error_code ec;
    std::filesystem::rename(temp, result, ec);
    if (ec)
      runen2("OPENFI: THE RESULT FILE " + result + " CANNOT BE PUT BACK FROM THE DUMP: " + ec.message());
    dump_results_to_put_back.erase(
        std::remove_if(dump_results_to_put_back.begin(), dump_results_to_put_back.end(),
                       [&result](const auto& p) { return p.second == result; }),
        dump_results_to_put_back.end());
  }
  restored_from_dump.clear();
  for (const auto& [kept, result] : dump_results_to_put_back) {
    if (!kept.empty()) {
      if (const int rc = if_exist_copy_file(kept, result); rc != 0)
        runen2("OPENFI: THE RESULT FILE " + kept + " KEPT WITH THE DUMP CANNOT BE COPIED TO " + result + ": " +
               std::system_category().message(rc));
    } else {
      std::error_code ec;
      std::filesystem::remove(result, ec);
    }
  }
  dump_results_to_put_back.clear();
}

namespace {

using fio::form;
namespace fs = std::filesystem;

constexpr int first_history_unit = history_first;
constexpr int last_history_unit = history_last;

// An open that fails stops the run with the platform's error text.
void must(int rc) {
  if (rc != 0) runen3(fio::last_error());
}

// The per-call words of the unit table.
struct call {
  std::string dir;   // directory prefix
  std::string out;   // trimmed output base name
  std::string rest;  // trimmed name part of the caller
  bool chk;          // data-check run
  bool at_end;       // flag 1: result files continue at their end
};

// A file with the status word of the unit table: created when missing and
// opened when present, at its start (what is written replaces what it held)
// or, with at_end, at its end (new records follow the old ones). In a
// data-check run it is a scratch file that disappears when it is closed.
int open_written(const call& c, int unit, const std::string& path, form f, bool at_end) {
  fio::open_options o;
  o.f = f;
  o.st = c.chk ? fio::status::scratch : fio::status::unknown;
  if (at_end && !c.chk) o.pos = fio::position::append;
  return fio::open(unit, reopen_path(unit, path), o);
}

// A file that must exist and is only read.
int open_read(int unit, const std::string& path, form f) {
  return fio::open(unit, path, {f, fio::status::old, fio::position::asis, fio::action::read});
}

// A file opened with status "unknown" at its end (the run log, the report,
// the pair information), or at its start.
int open_unknown(int unit, const std::string& path, bool append) {
  return fio::open(unit, path,
                   {form::formatted, fio::status::unknown, append ? fio::position::append : fio::position::asis});
}

// A file that must start empty: an existing one of that exact name is
// deleted first. In a data-check run nothing is deleted and the file is a
// scratch file.
int open_new(const call& c, int unit, const std::string& path) {
  if (c.chk) return fio::open(unit, path, {form::formatted, fio::status::scratch});
  std::error_code ec;
  fs::remove(path, ec);
  return fio::open(unit, path, {form::formatted, fio::status::new_file});
}

std::string two_digits(int n) { return inttoch(n, 2); }

// Unit 21: the next history unit, 21 to 40. The counter never gives a unit
// below 21, even when no complete-result file has been opened before.
void open_history(const call& c, int* narch) {
  if (sfile < first_history_unit - 1) sfile = first_history_unit - 1;
  ++sfile;
  if (sfile > last_history_unit) {
    wline(lispa0::lures, fmt::ld("TOO many sets with required stresses Max=20"));
    runend("TOO many sets with required stresses Max=20");
  }
  if (narch) *narch = sfile;
  must(open_written(c, sfile, c.dir + c.out + ".p" + two_digits(sfile), form::unformatted, c.at_end));
}

// Unit 50: the dump {dir}{out}{rest}, rest being its suffix (a dot and three
// digits). Its first record is the end-of-stage flag: true with flag 0 (a
// dump at the end of a strategy), false with flag 1 (a dump inside one),
// which also copies the result files beside the dump; oflag becomes -1 when
// one of those copies failed.
void open_dump(const call& c, int* flag, int* oflag) {
  const bool inside = flag && *flag == 1;
  name_db::rsfnam = c.out + c.rest;
  const std::string path = c.dir + name_db::rsfnam;
  fio::close(50);
  must(open_written(c, 50, path, form::unformatted, false));
  fio::record r;
  r.l4(!inside);
  if (fio::write_record(50, r) != 0) runen2("");
  if (oflag) *oflag = 0;
  if (!inside || c.chk) return;
  // What the result units hold so far is on disk before it is copied.
  for (int u : result_units())
    if (fio::is_open(u)) fio::flush(u);
  const std::string from = c.dir + c.out;
  bool failed = false;
  for (const std::string& x : travelling_results(true))
    if (if_exist_copy_file(from + x, from + c.rest + x) != 0) failed = true;
  if (failed && oflag) *oflag = -1;
}

// Unit 51: the dump named by rest (or by the pointer file rest names),
// opened and read past its first record; rest returns the dump's name and
// flag, when given, 1 for a dump taken at the end of a strategy. The result
// files kept with the dump are noted, to be put back under the stage name
// of this run by put_back_dump_results once the whole dump has been read.
void open_restart(const call& c, std::string* rest, int* flag) {
  dump_results_to_put_back.clear();
  restore_project.clear();
  std::string name = c.rest;
  std::string up = name;
  for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  if (up.find(".RSF") != std::string::npos) {
    if (open_read(9999, c.dir + name, form::formatted) != 0) runen3("Unknown '" + name + "' file.");
    std::string line;
    const int rc = fio::read_line(9999, line);
    fio::close(9999);
    line = std::string(trim(line));
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (rc != 0 || line.empty()) runen3("Bad name in '" + name + "' file.");
    name = line;
  }
  // Dumps and the result files restored beside them live in the folder of
  // the run: a name that reaches into another folder is refused.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    runen3("OPENFI: THE RESTART FILE NAME '" + name +
           "' MUST NOT HOLD A FOLDER: DUMPS ARE READ FROM THE FOLDER OF THE RUN");
  if (rest) *rest = name;
  fio::close(51);
  if (open_read(51, c.dir + name, form::unformatted) != 0) runen3("Unknown '" + name + "' file.");
  fio::record_in r;
  if (fio::read_record(51, r) != 0 || r.length() < 4)
    runen3("OPENFI: THE RESTART FILE '" + name + "' IS EMPTY OR DAMAGED: NO DUMP CAN BE READ FROM IT");
  const bool endst = r.l4();
  if (flag) *flag = endst ? 1 : 0;
  if (c.chk) return;

  // The dump name: project part up to its last ".@", then the stage part,
  // then the four-character suffix.
  const std::size_t suffix = 4;
  const std::size_t base_len = name.size() > suffix ? name.size() - suffix : 0;
  const std::size_t at = name.rfind(".@");
  const std::string project = at == std::string::npos ? name : name.substr(0, at);
  const std::string stage = at == std::string::npos || at >= base_len ? std::string() : name.substr(at, base_len - at);
  const std::string new_stem = c.dir + c.out + stage;
  const std::string old_stem = c.dir + name.substr(0, base_len);
  if (endst) {
    // The finished strategies' results appear under the new project name.
    if (project == c.out) return;
    for (const std::string& x : travelling_results(false))
      dump_results_to_put_back.emplace_back(old_stem + x, new_stem + x);
    return;
  }
  // The result files go back to the state they had when the dump was taken;
  // one that did not exist then does not exist now.
  restore_project = c.dir + c.out;
  const std::string beside = c.dir + name;
  for (const std::string& x : travelling_results(true)) {
    std::error_code ec;
    dump_results_to_put_back.emplace_back(fs::is_regular_file(beside + x, ec) ? beside + x : std::string(),
                                          new_stem + x);
  }
}

}  // namespace

void openfi(int nfile, std::string* rest, int* narch, int* flag, int* oflag) {
  call c;
  c.dir = dir_prefix();
  c.out = std::string(trim(name_db::output));
  c.rest = rest ? std::string(trim(*rest)) : std::string();
  c.chk = gvar_db::actchk;
  c.at_end = flag && *flag == 1;
  const std::string posword = c.at_end ? "APPEND" : "ASIS";
  if (oflag) *oflag = 0;
  // Opens that report their result never stop the run.
  auto result = [oflag](int rc) {
    if (oflag) *oflag = rc;
    else must(rc);
  };

  switch (nfile) {
    case 1:  // data file of the outside implicit solver
      must(open_written(c, 1, c.dir + c.out + ".rel", form::formatted, false));
      break;
    case 2:  // timing table
      must(open_written(c, 2, c.dir + c.out + ".tim", form::formatted, false));
      break;
    case 5:  // data file, listing and debug file
      open_data_file(c.dir);
      break;
    case 7:
    case 8:
    case 9: {  // accelerograms in x, y, z
      static const char* const axis[] = {"accel.x", "accel.y", "accel.z"};
      must(open_read(nfile, c.dir + axis[nfile - 7], form::formatted));
      break;
    }
    case 10:  // text files named by their writer
      must(open_written(c, 10, c.dir + c.rest, form::formatted, false));
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 19:
    case 20:
    case 70:  // post-processing result files of one kind each
      must(open_written(c, nfile, c.dir + c.out + ".p" + two_digits(nfile), form::unformatted, c.at_end));
      break;
    case 16:
    case 17:
    case 18:  // complete-result files
      must(open_written(c, nfile, c.dir + c.out + ".f" + two_digits(nfile), form::unformatted, c.at_end));
      sfile = first_history_unit - 1;
      if (nfile == 17) {
        const std::string_view pt = trim(outp_db::postype);
        wrtst2_oif::open_oif(inttoch(ctrl_db::nstra, 1), pt.empty() ? 'T' : pt[0], posword);
      }
      break;
    case 21:  // Gauss-point history file of one element set
      open_history(c, narch);
      break;
    case 41:
      must(open_written(c, 41, c.dir + c.out + ".ctc", form::unformatted, c.at_end));
      break;
    case 42:
      must(open_written(c, 42, c.dir + c.out + ".p42", form::unformatted, c.at_end));
      break;
    case 43:
      must(open_written(c, 43, c.dir + c.out + ".dbl", form::unformatted, c.at_end));
      break;
    case 44:
      must(open_written(c, 44, c.dir + c.out + ".fc4", form::unformatted, c.at_end));
      break;
    case 45:
      must(open_written(c, 45, c.dir + c.out + ".fw4", form::unformatted, c.at_end));
      break;
    case 46:  // export file of element sets
      must(open_written(c, 46, c.dir + c.rest, form::unformatted, false));
      break;
    case 47:
      // A named request (the new-strategy data file of the thickness stop)
      // gets a formatted file of that name; otherwise an anonymous work file.
      if (!c.rest.empty()) {
        must(open_written(c, 47, c.dir + c.rest, form::formatted, false));
        break;
      }
      [[fallthrough]];
    case 48:
    case 49:  // anonymous work files, removed when closed
      must(fio::open(nfile, c.dir + "scratch", {form::unformatted, fio::status::scratch}));
      break;
    case 50:  // restart dump being written, with its first record
      open_dump(c, flag, oflag);
      break;
    case 51:  // restart dump being read, after its first record
      open_restart(c, rest, flag);
      break;
    case 52:  // fluid volumes
      must(open_written(c, 52, c.dir + c.out + ".vol", form::unformatted, c.at_end));
      break;
    case 53:  // batch file of the outside mesher
      must(open_written(c, 53, c.dir + c.out + ".bnx", form::formatted, false));
      break;
    case 54:  // mesh returned by the outside mesher
      must(open_read(54, c.dir + c.out + ".nms", form::formatted));
      break;
    case 55:  // run log, then the status file
      must(fio::open(55, c.dir + c.out + ".rep",
                     {form::formatted, c.chk ? fio::status::replace : fio::status::unknown,
                      fio::position::append}));
      wrtst2_oif::open_st2(c.dir, int(c.dir.size()));
      break;
    case 57:  // contact pair information
      must(open_unknown(57, c.dir + c.rest + ".pai", true));
      break;
    case 62:  // report file
      must(open_unknown(62, c.dir + c.out + ".rpt", true));
      break;
    case 63: {  // project pointer file: rest becomes the dump it names, blank without one
      const int rc = open_read(63, c.dir + c.rest + ".rsf", form::formatted);
      if (oflag) *oflag = rc;
      if (rest) rest->clear();
      if (rc == 0) {
        std::string line;
        if (fio::read_line(63, line) == 0 && rest) *rest = std::string(trim(line));
        fio::close(63);
      }
      break;
    }
    case 500: {  // output-variables file, always new
      fio::close(500);
      const std::string path = c.dir + c.out + ".opv";
      if (c.chk) {
        result(fio::open(500, path, {form::formatted, fio::status::scratch}));
      } else {
        std::error_code ec;
        fs::remove(path, ec);
        result(fio::open(500, path, {form::formatted, fio::status::new_file}));
      }
      break;
    }
    case 620: {  // report of the outside implicit solver
      const std::string base = c.dir + c.out;
      std::error_code ec;
      if (!c.chk && fs::exists(base + "_s.rea", ec))
        fs::copy_file(base + "_s.rea", base + ".rea", fs::copy_options::overwrite_existing, ec);
      must(open_unknown(620, base + "_s.rpt", false));
      break;
    }
    case 2020: {  // configuration file of the launcher
      fio::close(2020);
      const std::string path = c.dir + std::string(trim(name_db::rsfprj)) + ".varlo.cfg";
      std::error_code ec;
      if (!fs::exists(path, ec)) {
        if (oflag) *oflag = 1;
        break;
      }
      result(open_read(2020, path, form::formatted));
      break;
    }
    case 2032:  // version file of the command word -VERSIONF, in the working folder
      result(open_unknown(2032, std::string(trim(name_db::prognm)) + "_version.txt", false));
      break;
    case 2033:  // regression-test file, always new: one file of the run, the last stage's
      must(open_new(c, 2033, c.dir + c.out.substr(0, std::size_t(lfile(c.out))) + ".tst"));
      break;
    default:
      if (nfile >= first_history_unit + 1 && nfile <= last_history_unit) {
        wline(lispa0::lures, fmt::ld("OPENFI: tries to open file reserved for stresses", nfile));
        runend("OPENFI: internal error with file");
      }
      if (nfile >= 71 && nfile <= 89) {  // results of the outside solver, imported sets
        result(open_read(nfile, c.dir + c.rest, form::unformatted));
        break;
      }
      // Any other unit: the name part in the working folder.
      must(open_unknown(nfile, c.out + c.rest, false));
      wline(lispa0::lures, " unknown file " + fmt::I(nfile, 3) + " OPEN ");
      break;
  }
}

}  // namespace vosk::c_input

namespace vosk {

void defnam(std::string& name, int nstra) {
  std::string s = name.substr(0, std::size_t(c_input::lfile(name)));
  s += ".@" + inttoch(nstra, 1);
  if (meshmo_db::nrmstra > 0) s += "_rm" + inttoch(meshmo_db::nrmstra, 1);
  if (meshmo_db::nrfstra > 0) s += "_rm" + inttoch(meshmo_db::nrfstra, 1);
  // The refinements of the stage count whether one is due or not: a
  // restarted or further modified stage must not take the names of its part
  // before the refinement.
  const auto& ar = mautorefinement::autorefinement;
  if (ar.isactive()) {
    int n = 0;
    ar.getvalue(n, "numberOfRefinementInStrategy");
    if (n >= 1) s += "_rm" + inttoch(n, 1);
  }
  name = s;
}

}  // namespace vosk
