// Elements of a BST set read from the binary export file on the import unit
// gvar_db::fimpo (task IMPORT), after the set input has taken X2.
//
// A new set (gvar_db::overw false) gets nelem elements from the X3 records:
// labels kept, corner labels renumbered by the import's label rule and
// turned into internal numbers, sections through the file's section map
// mat_dba::snn, Gauss-point arrays sized by the section and filled from X4
// when the file carries internal variables, thickness ratios 1. The patch
// entries are left 0: the neighbour search rebuilds them.
//
// Over an existing set the X3 records are taken by the set's elements in
// list order; only elvar(1:3) (and X4 into gausv) are stored, the labels
// stay, and a differing label is noted in the run log.
//
// Nothing read is trusted: a node, a section or the counts of an X4 record
// that do not fit stop the run with a message instead of misreading the
// rest of the file.
#include <string>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

namespace {
namespace impo12_block {

constexpr int run_log = 55;

fio::record_in next_record() { return import_record(gvar_db::fimpo, "IMPO12"); }

// One X3 record.
struct x3 {
  int numel = 0, secno = 0;
  int lnods[6] = {};
  double elvar[3] = {};
};

x3 read_x3() {
  fio::record_in r = next_record();
  x3 x;
  x.numel = r.i4();
  x.secno = r.i4();
  for (int& n : x.lnods) n = r.i4();
  for (double& v : x.elvar) v = r.r8();
  return x;
}

// X4 into gausv, whose extents the record must repeat.
void read_x4(ele12& e) {
  fio::record_in r = next_record();
  const int nvare = r.i4(), nlayr = r.i4();
  if (nvare != e.nvare || nlayr != int(e.gausv.size(2)))
    runen3("IMPO12: THE GAUSS-POINT RECORD OF ELEMENT " + std::to_string(e.numel) + " HOLDS " +
           std::to_string(nvare) + " X " + std::to_string(nlayr) + " VALUES, THE ELEMENT " + std::to_string(e.nvare) +
           " X " + std::to_string(e.gausv.size(2)));
  r.reals(e.gausv.data(), e.gausv.size());
}

// The section of this model that the file's section number maps to.
mat_dba::section& mapped_section(int file_secno, int& position) {
  mat_dba::section& s = import_section(file_secno, position, "IMPO12");
  if (s.secty != 11 && s.secty != 15) runend("IMPO12: Invalid sect. type for BST ");
  if (s.iprop.size() < 1) runen3("IMPO12: SECTION " + std::to_string(s.secno) + " GIVES NO NUMBER OF LAYERS");
  return s;
}

void listing(std::string_view s) { wline(lispa0::lures, s); }

void new_elements(int nelem, ele12_list& list, int iwrit) {
  if (iwrit > 0) {
    listing(" Element connectivies of imported BST-SET");
    listing(" Elem  mat    N1     N2     N2");
  }
  int secno = 0, matno = 0, nlayr = 0, nvare = 0;
  bool have_section = false;
  for (int k = 1; k <= nelem; ++k) {
    const x3 x = read_x3();
    ele12 e = new_ele12();
    e.numel = x.numel;
    int corner[3];
    for (int v = 0; v < 3; ++v) corner[v] = import_label(x.lnods[v]);
    if (iwrit > 0)
      listing(fmt::I(e.numel, 7) + fmt::I(x.secno, 3) + fmt::I(corner[0], 7) + fmt::I(corner[1], 7) +
              fmt::I(corner[2], 7));
    for (int v = 0; v < 3; ++v) {
      e.lnods(v + 1) = chnode(corner[v]);
      if (e.lnods(v + 1) == 0)
        runen3("IMPO12: NODE " + std::to_string(corner[v]) + " OF IMPORTED ELEMENT " + std::to_string(e.numel) +
               " DOES NOT EXIST");
    }
    for (int j = 0; j < 3; ++j) e.elvar(j + 1) = x.elvar[j];
    if (!have_section || x.secno != secno) {
      const mat_dba::section& s = mapped_section(x.secno, matno);
      nlayr = s.iprop(1);
      nvare = nvare12(s);
      secno = x.secno;
      have_section = true;
    }
    e.matno = matno;
    e.nvare = nvare;
    e.gausv.allocate(nvare, nlayr);
    if (gvar_db::inter) read_x4(e);
    e.elvar(ev_thick) = 1.0;
    add_ele12e(std::move(e), list);
  }
}

void overwrite(ele12_list& list) {
  for (ele12& e : list) {
    const x3 x = read_x3();
    for (int j = 0; j < 3; ++j) e.elvar(j + 1) = x.elvar[j];
    if (x.numel != e.numel)
      wline(run_log, " import set element label changed from " + fmt::I(e.numel, 6) + " to " + fmt::I(x.numel, 6));
    if (gvar_db::inter) read_x4(e);
  }
}

}  // namespace impo12_block
}  // namespace

void impo12(int nelem, ele12_list& list, double /*angdf*/, int iwrit) {
  using namespace impo12_block;
  if (gvar_db::overw)
    overwrite(list);
  else
    new_elements(nelem, list, iwrit);
}

}  // namespace vosk::ele12_db
