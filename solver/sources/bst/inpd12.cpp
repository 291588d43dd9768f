// Input of BST sets: the set header card with its options, the element cards,
// the set rebuilt at a restart, the set read from an export file; the copy of a set's options and the
// activation of a set at the start of a strategy.
#include <cmath>
#include <memory>
#include <string>

#include "bst/ele12_db.h"
#include "bst/restart12.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

namespace {

void listing(std::string_view line, std::string_view failure) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2(failure);
}

// Card numbers are reals; labels and codes are their integer parts (a
// number no integer holds stops the run).
int whole(int k) { return c_input::card_integer(lispa0::param(k), "ELMD12"); }

}  // namespace

void comm12(int indic, int& nelem, int& nreqs, int& narch, int& plasf, std::string& elsnam, ele12_set& elset,
            bool& quad) {
  if (indic != 0) {
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    elsnam = elset.sname;
    plasf = elset.plasf;
    quad = elset.quad;
  } else {
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.sname = std::string(trim(elsnam).substr(0, 30));
    elset.plasf = plasf;
    elset.quad = quad;
  }
}

// Element cards up to ENDELE. The short form (at most 6 numbers) gives label,
// section, three vertex labels and the material-axis angle in degrees; the
// long form adds the reference area and corner angle and gives the angle in
// radians, so the geometry is taken as written.
void elmd12(int& nelem, ele12_list& list, int iwrit, double angdf, const fvec<double, 3>& vn, std::string_view sname) {
  constexpr std::string_view echo_failure = " error while writing data to the disk";
  npo_db::need_space_coordinates("ELMD12", "BST");
  if (iwrit == 1) listing(" ELEMENT    MAT       NODE NUMBERS", echo_failure);

  rmat x(3, 6), t(3, 6), a(3, 4), b(3, 4);
  rvec area2(4);
  const fvec<bool, 3> no_sides{};
  bool have_section = false;
  int secno = 0, nlayr = 0, nvare = 0, matno = 0, secty = 0;
  bool aniso = false;

  // Room for the element cards ahead (lines that begin with a number), so
  // that the list does not move its records as it grows.
  list.reserve(list.size() + fio::leading_lines(lispa0::ludat, [](std::string_view l) {
                 const std::size_t b = l.find_first_not_of(" \t");
                 return b != std::string_view::npos && l[b] >= '0' && l[b] <= '9';
               }));

  std::string line;  // the echo line of a card
  for (;;) {
    c_input::listen("ELMD12");
    const std::string card = c_input::card_named("ELEMENT");
    if (c_input::closes_block("ENDELE", "ELMD12", card)) break;
    // Label, section, 3 vertex labels, the angle; the long form adds the
    // reference area and corner angle.
    c_input::numbers_only("ELMD12", card, 5, 8);
    ++nelem;
    ele12 e = new_ele12();
    e.numel = whole(1);

    const int isec = whole(2);
    if (!have_section || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELMBST: Invalid Section Number used");
      if (sec->secty != 11 && sec->secty != 15) runend("ELMBST: Invalid sect. type for BST ");
      secno = isec;
      secty = sec->secty;
      nlayr = sec->iprop(1);
      aniso = sec->iprop.size() >= 2 && sec->iprop(2) == 1;
      nvare = nvare12(*sec);
      have_section = true;
    }
    e.nvare = nvare;
    e.matno = matno;
    for (int v = 1; v <= 3; ++v) e.lnods(v) = whole(2 + v);
    const double angle = lispa0::param(6);
    if (iwrit == 1) {
      line.clear();
      fmt::put_I(line, e.numel, 8);
      fmt::put_I(line, secno, 6);
      for (int v = 1; v <= 3; ++v) fmt::put_I(line, e.lnods(v), 8);
      fmt::put_F(line, angle, 12, 4);
      listing(line, echo_failure);
    }

    for (int v = 1; v <= 3; ++v) {
      const int label = e.lnods(v);
      e.lnods(v) = chnode(label);
      // An element on a node that does not exist has no geometry.
      if (e.lnods(v) == 0) runend("ELMD12: NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
    }
    // A triangle on a node twice has no area: stopped here, naming it,
    // rather than as a distortion of the geometry.
    for (int v = 1; v <= 3; ++v)
      if (e.lnods(v) == e.lnods(v % 3 + 1))
        runend("ELMD12: ELEMENT " + std::to_string(e.numel) + " OF SET " + std::string(trim(sname)) +
               " REPEATS NODE " + std::to_string(npo_db::label(e.lnods(v))));

    e.gausv.allocate(nvare, nlayr);

    e.elvar(ev_thick) = 1.0;
    if (lispa0::nnpar <= 6) {
      for (int v = 1; v <= 3; ++v)
        for (int j = 1; j <= 3; ++j) x(j, v) = npo_db::coord(j, e.lnods(v));
      {
        const stop_element at(sname, e.numel);
        axep12(x, t, a, b, area2, false, no_sides);
      }
      e.elvar(ev_area) = area2(1) / 2.0;
      if (aniso) {
        const double phi = secty == 11 ? anglx(x) : anglx_s15(x, vn.data());
        e.elvar(ev_angle) = (angdf + angle) * 3.1415926535898 / 180.0 - phi;
        e.elvar(ev_corner) = anglt(x);
      }
    } else {
      e.elvar(ev_area) = lispa0::param(7);
      e.elvar(ev_angle) = angle;
      e.elvar(ev_corner) = lispa0::param(8);
    }
    add_ele12e(std::move(e), list);
  }
}

// Activation at the start of a strategy: patch data rebuilt when invalid,
// and the three translations of every vertex made active where no set has
// activated them yet (first code 1).
void acvd12(ele12_set& elset, imat& ifpre) {
  npo_db::need_three_translations(ifpre, "ACVD12", "BST");
  if (!elset.lside) elset.bend_stale = true;  // new patches: the mending is made again
  nghb12(elset.lside, elset.nelem, elset.elems);
  esdv12(elset.nelem, elset.elems);
  for (const ele12& e : elset.elems)
    for (int v = 1; v <= 3; ++v) {
      const int n = e.lnods(v);
      if (ifpre(1, n) == 1)
        for (int j = 1; j <= 3; ++j) ifpre(j, n) = 0;
    }
}

}  // namespace vosk::ele12_db

namespace vosk {

namespace {

using namespace ele12_db;

constexpr int restart_unit = 51;

void input(int iwrit, std::string_view elsnam, int& nelms) {
  int nelem = 0, nreqs = 0, narch = 0, plasf = 1;
  bool quad = false;
  std::string name(trim(elsnam).substr(0, 30));

  ele12_set* set = srch_ele12(name);
  std::unique_ptr<ele12_set> fresh;
  if (set) {
    // A set read in an earlier strategy: no header card; the new elements
    // are appended to its list.
    comm12(1, nelem, nreqs, narch, plasf, name, *set, quad);
    set->lside = false;
  } else {
    fresh = std::make_unique<ele12_set>();
    set = fresh.get();
    constexpr std::string_view failure = " error while writing data ";
    listing("     CONTROL PARAMETERS FOR SHELL ELEMENT", failure);
    c_input::listen("INPD12");
    c_input::stop_at_element_card("INPD12");
    nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
    quad = c_input::exists("QUAD");
    listing(quad ? "  Quadratic approach will be used " : "  Standard linear approach will be used ", failure);
    plasf = c_input::getint("PLASF", 1, " Plasticity switch-on frequency ...");
    if (nreqs != 0) runend("INPD12: ELE12 DOES NOT ACCEPT NREQS");
    // The switch-on rule takes the real time at every PLASF-th evaluation.
    if (plasf < 1) runend("INPD12: PLASF MUST BE 1 OR MORE");
    if (c_input::exists("NX")) {
      set->nx(1) = c_input::getrea("NX", 0.0, " X COMP. OF VEC NORM TO REF PLANE .");
      set->nx(2) = c_input::getrea("NY", 1.0, " Y COMP. OF VEC NORM TO REF PLANE .");
      set->nx(3) = c_input::getrea("NZ", 0.0, " Z COMP. OF VEC NORM TO REF PLANE .");
    }
    // The set's own card export writes the angle as ANGLE.
    set->angdf = c_input::exists("ANGDF") || !c_input::exists("ANGLE")
                     ? c_input::getrea("ANGDF", 0.0, " Default angle between X1 and Ort_1")
                     : c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  }

  elmd12(nelem, set->elems, iwrit, set->angdf, set->nx, name);
  set->origl = false;
  if (fresh) c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
  comm12(0, nelem, nreqs, narch, plasf, name, *set, quad);
  if (fresh) {
    add_ele12(std::move(fresh));
    ++nelms;
  }
}

// The set's header record (nelem, nreqs, narch, plasf, actsdv, lside, angdf,
// nx), then its elements. A header that goes on past nx carries the
// quadratic-approach flag, the refinement marker and the set's count of
// internal-force evaluations, so that a restarted set computes as it did
// before the dump.
void restart(std::string_view elsnam) {
  auto fresh = std::make_unique<ele12_set>();
  ele12_set& set = *fresh;
  fio::record_in r = rrec(restart_unit, "INPD12");
  int nelem = r.i4(), nreqs = r.i4(), narch = r.i4(), plasf = r.i4();
  set.actsdv = r.i4();
  set.lside = r.l4();
  set.angdf = r.r8();
  for (int j = 1; j <= 3; ++j) set.nx(j) = r.r8();
  bool quad = false;
  if (r.remaining() >= 4) quad = r.l4();
  if (r.remaining() >= 4) set.origl = r.l4();
  int count = 0;
  if (r.remaining() >= 4) count = r.i4();
  if (nelem < 0) runen3("INPD12: NEGATIVE ELEMENT COUNT READ AT RESTART");
  // The set input accepts no Gauss-point histories and switches plasticity
  // on at a positive frequency; the count of evaluations is never negative.
  const std::string_view s4 = "RECORD S4 OF THE BST SET";
  rest_range("INPD12", s4, "NREQS", nreqs, 0, 0);
  rest_range("INPD12", s4, "PLASF", plasf, 1, 2147483647);
  rest_range("INPD12", s4, "EVALUATION COUNT", count, 0, 2147483647);
  rest12(nelem, nreqs, narch, set.elems, set.ngrqs);
  std::string name(trim(elsnam).substr(0, 30));
  comm12(0, nelem, nreqs, narch, plasf, name, set, quad);
  add_ele12(std::move(fresh));
  set_plasf_count(set, count);
}

// A set from the export file on unit gvar_db::fimpo, whose X1 record the
// import driver has read: X2 (nelem, angdf, plasf, quad), then the elements
// (impo12). Over an existing set X2 only confirms the element count.
fio::record_in import_record() { return vosk::import_record(gvar_db::fimpo, "INPD12"); }

void import_set(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam).substr(0, 30));
  int nelem = 0, nreqs = 0, narch = 0, plasf = 1;
  bool quad = false;
  if (gvar_db::overw) {
    ele12_set* set = srch_ele12(name);
    if (!set) runen3(" Old set to overwrite does not exist");
    comm12(1, nelem, nreqs, narch, plasf, name, *set, quad);
    fio::record_in r = import_record();
    const int n = r.i4();
    if (n != nelem)
      runen3("INPD12: THE EXPORT FILE HOLDS " + std::to_string(n) + " ELEMENTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(nelem));
    impo12(nelem, set->elems, set->angdf, iwrit);
    set->origl = false;
    comm12(0, nelem, nreqs, narch, plasf, name, *set, quad);
    return;
  }
  auto fresh = std::make_unique<ele12_set>();
  fio::record_in r = import_record();
  nelem = r.i4();
  fresh->angdf = r.r8();
  plasf = r.i4();
  quad = r.l4();
  if (nelem < 0) runen3("INPD12: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
  // An element takes its record X3 of 8 integers and 3 reals at least.
  import_count(gvar_db::fimpo, nelem, 8 + 8 * 4 + 3 * 8, "INPD12", "ELEMENTS");
  if (plasf < 1) runen3("INPD12: PLASF OF THE EXPORT FILE MUST BE 1 OR MORE");
  impo12(nelem, fresh->elems, fresh->angdf, iwrit);
  fresh->origl = false;
  comm12(0, nelem, nreqs, narch, plasf, name, *fresh, quad);
  add_ele12(std::move(fresh));
  ++nelms;
}

}  // namespace

void inpd12(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    input(iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    restart(elsnam);
  } else if (t == "IMPORT") {
    import_set(iwrit, elsnam, nelms);
  } else {
    runend("INPD12: NON-EXISTENT TASK .        ");
  }
}

}  // namespace vosk
