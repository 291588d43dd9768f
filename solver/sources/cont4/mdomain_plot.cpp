// Diagnostic output of a box domain: three summaries (screen, an open unit, a
// file of its own) and the NuQ mesh of the box and its marked cells.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cont4/mdomain.h"
#include "cont4/nuq_text.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {
namespace {

// Builds the lines once, so the screen, open-unit and own-file writers give the same text in the
// same order. The box is read from the layout fields and the last two lines from the marks
// container, so the text reflects whatever state the domain is in when called.
std::vector<std::string> mdomainplot_summary(const domain_& d) {
  return {fmt::ld("id = ", d.id),
          fmt::ld("nhexa = ", d.nhexa),
          fmt::ld("nDiv = ", d.ndiv[0], d.ndiv[1], d.ndiv[2]),
          fmt::ld("sides = ", d.sides[0], d.sides[1], d.sides[2]),
          fmt::ld("Pmin = ", d.pmin[0], d.pmin[1], d.pmin[2]),
          fmt::ld("Pmax = ", d.pmax[0], d.pmax[1], d.pmax[2]),
          fmt::ld("information:"),
          fmt::ld("             Num.Hexa w/ info: ", d.info.nposhexa),
          fmt::ld("             Num.Hexa w/ info: ", d.info.nhexa)};
}

}  // namespace

namespace mdomain {

void writeonscreen_domain_(const domain_& domain) {
  for (const std::string& l : mdomainplot_summary(domain)) fio::screen(l);
  fio::screen(fmt::ld());
}

void writeonfile_domain_(const domain_& domain, int unit) {
  wline(unit, fmt::ld("domain Name: ", pad(domain.name, 34)));
  wline(unit, fmt::ld("------------------------------"));
  for (const std::string& l : mdomainplot_summary(domain)) wline(unit, l);
  wline(unit, fmt::ld("Memory usage:"));
  // 20 bytes per cell record, 4 per indexed cell, 152 for the fixed fields.
  const double h = domain.info.hexas.allocated() ? double(domain.info.hexas.size()) : 0.0;
  // Both terms use the allocated length of the array, not the number of marked cells; an
  // unallocated array counts as 0.
  const double p = domain.info.poshexas.allocated() ? double(domain.info.poshexas.size()) : 0.0;
  // A megabyte here is 1.0e6 bytes: 1000 records and 8000 indexed cells give 20000 + 32000 + 152 =
  // 52152 bytes, written as 0.052152.
  wline(unit, fmt::ld((20.0 * h + 4.0 * p + 152.0) / 1.0e6, " MBytes"));
  wline(unit, fmt::ld());
}

void writeonfilepath_domain_(const domain_& domain, int unit, std::string_view path) {
  // For a path that is empty or all blanks find_first_not_of returns npos; the min turns that into
  // the path's length, so substr yields an empty string instead of throwing.
  const std::filesystem::path name =
      std::filesystem::path(std::string(trim(path.substr(std::min(path.find_first_not_of(' '), path.size()))))) /
      ("domain_" + fmt::I(domain.id, 10) + ".txt");
  if (fio::open(unit, name.string(), {fio::form::formatted, fio::status::replace, fio::position::rewind,
                                      fio::action::write}) != 0)
    runen2("Error opening the domain summary " + name.string() + ": " + fio::last_error());
  for (const std::string& l : mdomainplot_summary(domain)) wline(unit, l);
  wline(unit, fmt::ld());
  fio::close(unit);
}

// Node labels run on without gaps: with inilabel 100 and two marked cells the box takes 101 to
// 108, the cells 109 to 116 and 117 to 124, and inilabel comes back as 124.
void plotdomainnuq_domain_(int unit, const domain_& d, const ivec& hexasid, int* inilabel) {
  const int a = inilabel ? *inilabel : 0;
  const std::string tail = "\" dimension 3 Elemtype Hexahedra Nnode 8";
  wline(unit, " MESH \"doMAin" + d.name + tail);
  wline(unit, " Coordinates");
  nuq::box_corners(unit, a, d.pmin.data(), d.pmax.data());
  wline(unit, " end Coordinates");
  wline(unit, " Elements");
  wline(unit, fmt::I(a + 1, 10) + nuq::hexa_nodes(a));
  wline(unit, " end Elements");

  // The marked cells, walked x fastest: the lower corner advances by one
  // side per cell and returns to pmin along an axis whose row is complete.
  const auto walk = [&](auto&& visit) {
    double lo[3] = {d.pmin[0], d.pmin[1], d.pmin[2]};
    int ix = 0, iy = 0;
    // The smaller count keeps hexasid(i) inside the array when it is shorter than the grid; an
    // unallocated hexasid gives no cells at all.
    const int n = std::min(d.nhexa, hexasid.allocated() ? int(hexasid.size()) : 0);
    for (int i = 1; i <= n; ++i) {
      if (hexasid(i) >= 1) {
        const double hi[3] = {lo[0] + d.sides[0], lo[1] + d.sides[1], lo[2] + d.sides[2]};
        visit(i, lo, hi);
      }
      // The corner advances for unmarked cells too, otherwise later marked cells would be drawn in
      // the wrong place.
      lo[0] += d.sides[0];
      if (++ix == d.ndiv[0]) {
        ix = 0;
        // Restarting from pmin keeps the rounding of the repeated additions from carrying over
        // into the next row.
        lo[0] = d.pmin[0];
        lo[1] += d.sides[1];
        if (++iy == d.ndiv[1]) {
          iy = 0;
          lo[1] = d.pmin[1];
          lo[2] += d.sides[2];
        }
      }
    }
  };
  wline(unit, " MESH \"cube_" + d.name + tail);
  wline(unit, " Coordinates");
  int b = a + 8;
  walk([&](int, const double* lo, const double* hi) {
    nuq::box_corners(unit, b, lo, hi);
    b += 8;
  });
  wline(unit, " end Coordinates");
  wline(unit, " Elements");
  // The second walk must start from the same label and visit the same cells in the same order as
  // the first, since nothing else ties an element to its eight nodes.
  b = a + 8;
  walk([&](int i, const double*, const double*) {
    wline(unit, fmt::I(i, 10) + nuq::hexa_nodes(b));
    b += 8;
  });
  wline(unit, " end Elements");
  if (inilabel) *inilabel = b;
}

}  // namespace mdomain
}  // namespace vosk
