/*
 * Writes the keyword lines that frame NuQ mesh and result blocks, and opens and closes the files
 * that hold them. For a mesh the caller uses mesh_begin, its node lines, mesh_elements, its
 * element lines and mesh_end; a result block goes between result_begin and result_end in the same
 * way. The block writers keep no state, so that order is the caller's duty. Failures to open or
 * close a file end in runen2.
 */
#include "cont4/nuq_text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "input/fio.h"
#include "input/file_name_part.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::nuq {

void mesh_begin(int unit, std::string_view name, std::string_view description) {
  wline(unit, " MESH \"" + std::string(name) + "\" " + std::string(description));
  wline(unit, " Coordinates");
}

void mesh_elements(int unit) {
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
}

void mesh_end(int unit) { wline(unit, " End Elements"); }

void results_begin(int unit) { wline(unit, " NuQ Post Results File 1.0"); }

void gauss_hexa(int unit) {
  wline(unit, " GaussPoints \"GaussHexa\" ElemType Hexahedra");
  wline(unit, " Number Of Gauss Points: 1");
  wline(unit, " Natural Coordinates: Internal");
  wline(unit, " End GaussPoints");
}

void result_begin(int unit, std::string_view name, std::string_view kind, std::string_view location,
                  std::initializer_list<std::string_view> components) {
  wline(unit, " result \"" + std::string(name) + "\" \"iteration\" 1 " + std::string(kind) + " " +
                  std::string(location));
  std::string c = " componentnames";
  for (std::string_view n : components) c += " \"" + std::string(n) + "\"";
  wline(unit, c);
  wline(unit, " values");
}

void result_end(int unit) { wline(unit, " end values"); }

user_labels::user_labels() {
  // The smaller of the two counts keeps the loop inside the label array.
  const int npoin = int(std::min<std::ptrdiff_t>(ctrl_db::npoin, npo_db::label.size()));
  for (int n = 1; n <= npoin; ++n) {
    const int l = npo_db::label(n);
    // Labels from refined_from on are left out because operator() places those after the largest
    // found here.
    if (l < refined_from && l > largest) largest = l;
  }
}

std::string file_name(std::string_view stem, std::string_view extension, std::string_view who) {
  return file_name_part(stem, who) + std::string(extension);
}

int open_new(const std::string& name) {
  std::error_code ec;
  // Only a file (or a link) of the name goes: a directory stays, and the
  // open below reports it.
  if (std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::directory)
    std::filesystem::remove(name, ec);
  const int unit = fio::free_unit();
  if (fio::open(unit, name, {fio::form::formatted, fio::status::replace, fio::position::rewind, fio::action::write}) !=
      0)
    runen2("Error opening the file " + name + ": " + fio::last_error());
  return unit;
}

void close(int unit, const std::string& name) {
  if (fio::close(unit) != 0) runen2("Error closing the file " + name + ": " + fio::last_error());
}

}  // namespace vosk::nuq
