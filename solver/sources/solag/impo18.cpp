// Elements of a SOLAG set read from the binary export file on the import
// unit gvar_db::fimpo (task IMPORT), after the set input has taken B2; the
// records are those expo18 writes.
//
// A new set (gvar_db::overw false) gets one element per block: label and
// angles as read, node labels renumbered by the import's label rule and
// turned into internal numbers, the section through the file's section
// table mat_dba::snn. Its Gauss-point geometry is not in the file, so the
// element takes gauss false whatever E9 holds and the set's GAUSSC pass
// computes it. The file's node list holds the nodes of the active elements:
// a node it lacks stops the import for an active element and becomes 0 (as
// a node lost by a renumbering) for an inactive one. Over an existing set the blocks are taken by the set's
// elements in list order: E1 changes nothing of them (a differing label is
// noted in the run log), and an element keeps its own gauss flag, since it
// keeps its own geometry.
//
// With gvar_db::inter every element then takes its internal variables
// (E2, E3; rows 1 to nvare of gausv, the section's nv rows allocated when
// gausv is missing or too short, the others zero) and its reference state
// (E4 to E8). E9 to E16 follow in both cases. Every record must have the
// length its layout gives: a file exported with another choice of internal
// variables than the import's is refused before a record is read out of
// place.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"

namespace vosk::ele18_db {

namespace {

constexpr int im18_run_log = 55;
constexpr std::size_t im18_e1_bytes = 10 * 4 + 3 * 8;

[[noreturn]] void im18_mismatch() { runend("IMPO18: export file does not match the IMPORT block"); }

// The next record, of exactly bytes bytes (compared in 64 bits).
fio::record_in im18_record(unsigned long long bytes) {
  fio::record_in r = import_record(gvar_db::fimpo, "IMPO18");
  if ((unsigned long long)r.length() != bytes) im18_mismatch();
  return r;
}

// The position in the section list of the model's section that section
// number secno of the file maps to through mat_dba::snn.
int im18_section(int secno) {
  const imat& snn = mat_dba::snn;
  for (int j = 1; j <= snn.size(2); ++j) {
    if (snn(1, j) != secno) continue;
    bool found = false;
    mat_dba::section* s = nullptr;
    int position = 0;
    mat_dba::sect_search(snn(2, j), found, s, &position);
    if (found) return position;
    break;
  }
  runend("IMPO18: section id not found");
}

// The most internal variables a point an imported section may announce:
// far beyond any solid section, far below an allocation that exhausts the
// machine.
constexpr int im18_max_nvar = 10000;

// The internal-variable count of the section at position matno. It sizes
// the variables of every element on the section: a count no section has
// (a damaged section record of the file) stops the import.
int im18_nvar(int matno) {
  if (matno < 1 || matno > mat_dba::psecs.size() || !mat_dba::psecs(matno).p)
    runen3("IMPO18: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(matno));
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  const int nv = s.iprop.size() >= 2 ? s.iprop(2) : 0;
  if (nv < 0 || nv > im18_max_nvar)
    runen3("IMPO18: SECTION " + std::to_string(s.secno) + " IS DAMAGED: " + std::to_string(nv) +
           " INTERNAL VARIABLES A POINT");
  return nv;
}

// a allocated with the given shape unless it has it already.
template <class A, class... N>
void im18_shape(A& a, N... n) {
  const int want[] = {n...};
  bool same = a.allocated();
  for (int d = 1; same && d <= int(sizeof...(N)); ++d) same = a.size(d) == want[d - 1];
  if (!same) a.allocate(n...);
}

// E2 to E8 into the element, whose section keeps nv internal variables.
void im18_state(ele18& e, int nv, int ngaus) {
  const int nvare = im18_record(4).i4();
  if (nvare <= 0) {
    e.gausv.deallocate();
  } else {
    if (nvare > nv) runen3("error in NVARE: number of internal variables");
    fio::record_in v = im18_record(8ULL * (unsigned long long)nvare * (unsigned long long)ngaus);
    if (!e.gausv.allocated() || e.gausv.size(1) < nvare || e.gausv.size(2) != ngaus) e.gausv.allocate(nv, ngaus);
    for (int g = 1; g <= ngaus; ++g)
      for (int i = 1; i <= nvare; ++i) e.gausv(i, g) = v.r8();
  }
  e.exist_gsp0 = im18_record(4).l4();
  if (!e.exist_gsp0) {
    e.g0.deallocate();
    e.stran0.deallocate();
    e.tstran0.deallocate();
    e.press0 = 0.0;
    return;
  }
  const unsigned long long ng = (unsigned long long)ngaus;
  fio::record_in r = im18_record(72 * ng);
  im18_shape(e.g0, 3, 3, ngaus);
  r.reals(e.g0);
  r = im18_record(48 * ng);
  im18_shape(e.stran0, 6, ngaus);
  r.reals(e.stran0);
  r = im18_record(16 * ng);
  im18_shape(e.tstran0, 2, ngaus);
  r.reals(e.tstran0);
  e.press0 = im18_record(8).r8();
}

// E9 to E16 but the flag of E9 (see the head of the file). Positions name elements of the
// set of nelem elements (a negative neighbour entry is the coarse side of a
// face across hanging nodes), faces are 1 to 6.
void im18_refinement(ele18& e, int nelem) {
  im18_record(4);  // E9
  e.active = im18_record(4).l4();
  e.split = im18_record(4).l4();
  e.isabletobesplit = im18_record(4).l4();
  im18_record(1).bytes(&e.reflevel, 1);
  im18_record(48).ints(e.neighbors.data(), 12);
  im18_record(16).ints(e.children.data(), 4);
  e.reflength = im18_record(8).r8();
  bool fits = true;
  for (int f = 1; f <= 6; ++f)
    fits = fits && std::abs(e.neighbors(1, f)) <= nelem && e.neighbors(2, f) >= 0 && e.neighbors(2, f) <= 6;
  for (int i = 1; i <= 4; ++i) fits = fits && e.children(i) >= 0 && e.children(i) <= nelem;
  if (!fits)
    runend("IMPO18: THE REFINEMENT DATA OF ELEMENT " + std::to_string(e.numel) +
           " OF THE EXPORT FILE NAME ELEMENTS OUTSIDE THE SET");
}

}  // namespace

void impo18(int nelem, int ngaus, std::unique_ptr<ele18>& heade, ele18*& taile, bool shell) {
  const bool overw = gvar_db::overw;
  ele18* old = heade.get();
  int secno = 0, matno = 0, nv = 0;
  bool have_section = false;
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = im18_record(im18_e1_bytes);
    const int numel = r.i4();
    const int isec = r.i4();
    fvec<int, 8> labels;
    r.ints(labels.data(), 8);
    fvec<double, 3> angle;
    r.reals(angle.data(), 3);

    if (overw) {
      if (!old)
        runend("IMPO18: THE EXPORT FILE HOLDS MORE ELEMENTS THAN THE SET TO OVERWRITE (" + std::to_string(k - 1) +
               ")");
      ele18& e = *old;
      if (numel != e.numel)
        wline(im18_run_log,
              " import set element label changed from " + fmt::I(e.numel, 6) + " to " + fmt::I(numel, 6));
      if (!have_section || e.matno != matno) {
        matno = e.matno;
        nv = im18_nvar(matno);
        have_section = true;
      }
      if (gvar_db::inter) im18_state(e, nv, ngaus);
      im18_refinement(e, nelem);
      old = e.next.get();
      continue;
    }

    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = numel;
    e->angle = angle;
    // The node list of the file holds the nodes of the active elements
    // only: a node an inactive element alone names (or one it had lost,
    // exported as 0) stays 0, as a lost node does.
    int missing = 0;
    bool lost = false;
    for (int i = 1; i <= 8; ++i) {
      const int label = import_label(labels(i));
      e->lnods(i) = chnode_quiet(label);
      if (e->lnods(i) == 0 && !lost) {
        missing = label;
        lost = true;
      }
    }
    if (!have_section || isec != secno) {
      matno = im18_section(isec);
      nv = im18_nvar(matno);
      secno = isec;
      have_section = true;
    }
    e->matno = matno;
    if (shell) {
      e->nfdas.allocate(2, 8, 4);
      e->jacin.allocate(2, 2, ngaus);
    }
    if (gvar_db::inter) im18_state(*e, nv, ngaus);
    im18_refinement(*e, nelem);
    if (lost && e->active) runend("IMPO18: NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(missing));
    e->gauss = false;  // the geometry is not in the file
    add_ele18e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele18_db
