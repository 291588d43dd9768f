/*
 * Builds the names and units of the files that go with a dump, rewrites the pointer files, and
 * copies or deletes files by name. Pointer files go through one fio unit, and a failure there
 * stops the run. The copy and delete helpers use std::filesystem with an error_code, so its errors
 * do not throw, and they return at once while gvar_db::actchk is set.
 */
#include "input/restart_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/timing.h"

namespace vosk::c_input {

namespace {

namespace fs = std::filesystem;

constexpr int pointer_unit = 9999;

// Writes one pointer file: the dump name, trailing blanks removed, on its
// only line. A failed open stops the run with the platform's error, a
// failed write through runen2.
void write_pointer(const std::string& path, std::string_view dump) {
  // A stop thrown by a failed write below can leave this unit open, so it is closed before it is
  // used again.
  fio::close(pointer_unit);
  if (fio::open(pointer_unit, path, {fio::form::formatted, fio::status::replace}) != 0) runen3(fio::last_error());
  if (fio::write_line(pointer_unit, trim(dump)) != 0) runen2("");
  if (fio::close(pointer_unit) != 0) runen2("");
}

}  // namespace

std::vector<std::string> travelling_results(bool with_f18) {
  std::vector<std::string> x = {".f16", ".f17"};
  if (with_f18) x.push_back(".f18");
  for (const char* e : {".ctc", ".fc4", ".fw4"}) x.push_back(e);
  // The two loops step over 16 to 18, whose extensions are the .f ones above.
  for (int u = 11; u <= 15; ++u) x.push_back(".p" + inttoch(u, 2));
  for (int u = 19; u <= 40; ++u) x.push_back(".p" + inttoch(u, 2));
  for (const char* e : {".p70", ".p42", ".dbl", ".vol", ".ebl"}) x.push_back(e);
  return x;
}

// Built once, on the first call. The order matches travelling_results(true), 38 entries each, so
// an extension added there needs its unit at the same place here.
const std::vector<int>& result_units() {
  static const std::vector<int> units = [] {
    std::vector<int> u = {16, 17, 18, 41, 44, 45, 11, 12, 13, 14, 15};
    for (int k = 19; k <= 40; ++k) u.push_back(k);
    for (int k : {70, 42, 43, 52, 64}) u.push_back(k);
    return u;
  }();
  return units;
}

void manage_last_file_names(int flag) {
  const std::string dir = dir_prefix();
  if (flag == 1) {
    const std::string prj(trim(name_db::rsfprj));
    // Trimming keeps padding blanks out of the path: "beam  " and "2" give beam2.rsf, then
    // beam.rsf. If the first write stops the run, the project pointer still names the earlier
    // dump.
    write_pointer(dir + prj + std::string(trim(name_db::rsfstg)) + ".rsf", name_db::rsfnam);
    write_pointer(dir + prj + ".rsf", name_db::rsfnam);
  } else if (flag == 2) {
    write_pointer(dir + std::string(trim(name_db::output)) + ".rsf", name_db::namr);
  }
}

int if_exist_copy_file(std::string_view old_name, std::string_view new_name) {
  if (gvar_db::actchk) return 0;
  const fs::path from{std::string(old_name)};
  std::error_code ec;
  // A directory, or a path whose status cannot be read, also counts as nothing to copy.
  if (!fs::is_regular_file(from, ec)) return 0;
  fs::copy_file(from, fs::path{std::string(new_name)}, fs::copy_options::overwrite_existing, ec);
  return ec ? (ec.value() != 0 ? ec.value() : 1) : 0;
}

void copy_file(std::string_view old_name, std::string_view new_name) {
  if (gvar_db::actchk) return;
  std::error_code ec;
  fs::copy_file(fs::path{std::string(old_name)}, fs::path{std::string(new_name)}, fs::copy_options::overwrite_existing,
                ec);
}

void if_exist_remove_file(std::string_view first, std::string_view second) {
  if (gvar_db::actchk) return;
  std::error_code ec;
  // The test is on first but the deletion is of second; a second that does not exist is no error.
  if (fs::exists(fs::path{std::string(first)}, ec)) fs::remove(fs::path{std::string(second)}, ec);
}

}  // namespace vosk::c_input
