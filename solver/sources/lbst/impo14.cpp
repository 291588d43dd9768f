// Elements of an LBST set read from the binary export file on the import
// unit gvar_db::fimpo (task IMPORT), after the set input has taken X2.
//
// A new set (gvar_db::overw false) gets nelem elements from the X3 records:
// labels and angles kept, vertex labels renumbered by the import's label
// rule and turned into internal numbers, sections through the file's
// section table mat_dba::snn. The patch entries lnods(4:6) keep what was
// read: the patch topology rebuilds them before the set is used.
//
// Over an existing set the X3 records are taken by the set's elements in
// list order and change nothing of them; a differing label is noted in the
// run log.
//
// With gvar_db::inter every element then takes its state: X4 (nv, nl) and
// X5 into values 1..nv of layers 1..nl of gausv (the other values stay), or
// gausv released when the file has none for it; X6 into stint.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {
namespace impo14_block {

constexpr int run_log = 55;

fio::record_in next_record() { return import_record(gvar_db::fimpo, "IMPO14"); }

// Layer and variable counts of a section.
struct counts {
  int nlayr = 0, nvare = 0;
};

counts counts_of(const mat_dba::section& s) {
  return {s.iprop.size() >= 1 ? s.iprop(1) : 0, s.iprop.size() >= 2 ? s.iprop(2) : 0};
}

// X4, X5 and X6 into the element, whose section has c.
void read_state(ele14& e, counts c) {
  fio::record_in r = next_record();
  const int nv = r.i4(), nl = r.i4();
  if (nv > 0 && nl > 0) {
    if (nl > c.nlayr || nv > c.nvare) runen3("error in NLAYR or NVARE");
    if (!e.gausv.allocated() || e.gausv.size(1) != c.nvare || e.gausv.size(2) != c.nlayr) {
      e.gausv.deallocate();
      e.gausv.allocate(c.nvare, c.nlayr);
      e.gausv.fill(0.0);
    }
    fio::record_in v = next_record();
    for (int l = 1; l <= nl; ++l)
      for (int i = 1; i <= nv; ++i) e.gausv(i, l) = v.r8();
  } else {
    e.gausv.deallocate();
  }
  next_record().reals(e.stint.data(), 10);
}

void overwrite(int nelem, ele14* heade) {
  ele14* e = heade;
  int matno = -1;
  counts c;
  for (int k = 1; k <= nelem; ++k, e = e->next.get()) {
    if (!e)
      runen3("IMPO14: THE EXPORT FILE HOLDS MORE ELEMENTS THAN THE SET TO OVERWRITE (" + std::to_string(k - 1) + ")");
    fio::record_in r = next_record();
    const int numel = r.i4();
    if (numel != e->numel)
      wline(run_log, " import set element label changed from " + fmt::I(e->numel, 6) + " to " + fmt::I(numel, 6));
    if (!gvar_db::inter) continue;
    if (e->matno != matno) {
      matno = e->matno;
      c = counts_of(*mat_dba::psecs(matno).p);
    }
    read_state(*e, c);
  }
}

void new_elements(int nelem, std::unique_ptr<ele14>& heade, ele14*& taile) {
  int secno = 0, matno = 0;
  bool have_section = false;
  counts c;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele14> e = new_ele14e();
    fio::record_in r = next_record();
    e->numel = r.i4();
    const int isec = r.i4();
    for (int v = 1; v <= 6; ++v) e->lnods(v) = r.i4();
    e->angle = r.r8();
    for (int v = 1; v <= 3; ++v) {
      const int label = import_label(e->lnods(v));
      e->lnods(v) = chnode(label);
      if (e->lnods(v) == 0)
        runen3("IMPO14: NODE " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(e->numel) +
               " DOES NOT EXIST");
    }
    if (!have_section || isec != secno) {
      c = counts_of(import_section(isec, matno, "IMPO14"));
      secno = isec;
      have_section = true;
    }
    e->matno = matno;
    // The layer arrays of the section, as the element cards leave them.
    e->stres.allocate(3, c.nlayr);
    e->stres.fill(0.0);
    if (c.nvare > 0) {
      e->gausv.allocate(c.nvare, c.nlayr);
      e->gausv.fill(0.0);
    }
    if (gvar_db::inter) read_state(*e, c);
    add_ele14e(std::move(e), heade, taile);
  }
}

}  // namespace impo14_block
}  // namespace

void impo14(int nelem, std::unique_ptr<ele14>& heade, ele14*& taile) {
  using namespace impo14_block;
  if (gvar_db::overw)
    overwrite(nelem, heade.get());
  else
    new_elements(nelem, heade, taile);
}

}  // namespace vosk::ele14_db
