// Input of LBST sets: the set's control card and its element cards (INPUT),
// the set records of a restart file (RESTAR) or of an export file (IMPORT),
// and the check of the element sizes against the sheet thickness.
#include <cmath>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/wrtrpt.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// Card numbers are reals; labels, codes and counts are their integer parts.
int lbst_whole(int k) { return int(lispa0::param(k)); }

}  // namespace

void reset() {
  head.reset();
  tail = nullptr;
}

// Element cards: label, section number, nnode node labels (the vertices,
// then with six the patch nodes across sides 1, 2, 3) and the angle.
void elmd14(int& nelem, std::unique_ptr<ele14>& heade, ele14*& taile, int iwrit, int nnode) {
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT     MAT       NODE NUMBERS           angle");
  }
  int osec = -1;  // section number of the previous card
  int nlayr = 0, nvar = 0, matno = 0;
  for (;;) {
    c_input::listen("ELMD14");
    if (c_input::exists("ENDELE")) return;
    ++nelem;
    std::unique_ptr<ele14> e = new_ele14e();
    e->numel = lbst_whole(1);
    const int isec = lbst_whole(2);
    if (isec != osec) {
      const rf_card_section c = rf_section_of(isec);
      matno = c.matno;
      nlayr = c.nlayr;
      nvar = c.nvar;
      resv_check(*c.sec, "ELLBST");
      osec = isec;
    }
    e->matno = matno;
    for (int i = 1; i <= nnode; ++i) e->lnods(i) = lbst_whole(2 + i);
    e->angle = lispa0::param(3 + nnode);

    if (iwrit == 1) {
      std::string line;
      if (nnode == 3) {
        line = fmt::I(e->numel, 13) + fmt::I(isec, 8);
        for (int i = 1; i <= 3; ++i) line += fmt::I(e->lnods(i), 7);
      } else {
        line = fmt::I(e->numel, 8) + fmt::I(isec, 4);
        for (int i = 1; i <= 6; ++i) line += fmt::I(e->lnods(i), 6);
      }
      wline(lispa0::lures, line + fmt::F(e->angle, 14, 4));
    }

    // A vertex must name a node, or the element would carry 0 as a node of
    // its geometry. A neighbour entry (4 to 6) of 0 or less means no
    // neighbour and is kept as given.
    for (int i = 1; i <= nnode; ++i) {
      const int label = e->lnods(i);
      if (label <= 0 && i > 3) continue;
      e->lnods(i) = rf_vertex_node(label, e->numel, "ELMD14");
    }

    e->stres.allocate(3, nlayr);
    e->stres.fill(0.0);
    if (nvar > 0) {
      e->gausv.allocate(nvar, nlayr);
      e->gausv.fill(0.0);
    }
    add_ele14e(std::move(e), heade, taile);
  }
}

// Element size against the sheet thickness: the distance measure of each
// triangle is its inradius for an equilateral one, and the limit is
// thickness / (2 sqrt 3), so an equilateral element is counted when its
// side is at most the thickness.
void chkthk14(const ele14_set& elset) {
  constexpr double factor = 0.28867513459481287;
  const int npoin = ctrl_db::npoin;
  int count = 0, osec = -1;
  double limit = 0.0;
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != osec) {
      osec = e->matno;
      limit = mat_dba::get_thick(*mat_dba::psecs(osec).p) * factor;
    }
    bool nodes = true;  // a vertex left 0 or negative at input has no coordinates
    for (int i = 1; i <= 3; ++i) nodes = nodes && e->lnods(i) >= 1 && e->lnods(i) <= npoin;
    if (!nodes) continue;
    double x[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) x[i][j] = npo_db::coord(j + 1, e->lnods(i + 1));
    double t1[3], t2[3], d[3];
    for (int j = 0; j < 3; ++j) {
      t1[j] = x[1][j] - x[0][j];
      t2[j] = x[2][j] - x[1][j];
      d[j] = ((x[0][j] + x[1][j]) - (x[1][j] + x[2][j])) / 2.0;
    }
    double w[3], e12[3], e23[3], m[3];
    vecpro(t1, t2, w);
    vecpro(w, t1, e12);
    vecpro(w, t2, e23);
    double len = 0.0;
    vecuni(3, e12, len);
    vecuni(3, e23, len);
    for (int j = 0; j < 3; ++j) m[j] = e23[j] - e12[j];
    const double l = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const double size =
        l == 0.0 ? std::numeric_limits<double>::max() : std::abs(d[0] * m[0] + d[1] * m[1] + d[2] * m[2]) / l;
    if (size <= limit) ++count;
  }

  ctrl_db::thick_sheet = false;
  if (count == 0) return;
  const std::string warning = fmt::ld("WARNING: The size of " + std::to_string(count) + " elements in set " +
                                      std::string(trim(elset.sname)) +
                                      " is close to or smaller than the sheet thickness.");
  fio::screen(warning);
  if (fio::write_line(55, warning) != 0) {
    constexpr std::string_view text = "AN ERROR HAS BEEN DETECTED WHILE WRITING TO DISK.";
    fio::screen("");
    fio::screen("");
    fio::screen(text);
    wrtrpt("ERROR", "FAILED WRITTING PROCESS.");
    fio::write_line(55, "");
    fio::write_line(55, "");
    fio::write_line(55, text);
    runen2("");
  }
  ctrl_db::thick_sheet = true;
}

}  // namespace vosk::ele14_db

namespace vosk {

namespace {

using namespace ele14_db;

constexpr int lbst_restart_unit = 51;

// The set found by the last search and its predecessor.
ele14_set* lbst_posic = nullptr;
ele14_set* lbst_anter = nullptr;

// The control card of a new set: its values into the set, NREQS and NNODE
// returned.
void lbst_control_card(ele14_set& set, int& nreqs, int& nnode) {
  c_input::listen("INPD14");
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  nnode = c_input::getint("NNODE", 3, " Nodes included in connectivities..");
  if (nnode != 3 && nnode != 6) runend("INPD14: NNODE MUST BE 3 OR 6");
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(set.locax);
  const bool small = c_input::exists("SMALL");
  const bool regular = c_input::exists("REGULA");
  set.logst = !small;
  set.nonrg = !regular;
  for (const std::string& line :
       {std::string(), std::string("     CONTROL PARAMETERS FOR SHELL ELEMENT"), std::string(),
        "     REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10), std::string(),
        "     NODES in CONNS  (NNODE) =" + fmt::I(nnode, 10), std::string(),
        "     USE G-L strains (SMALL) =" + fmt::L(small, 10), std::string(),
        "     Mesh is regular (REGUL) =" + fmt::L(regular, 10), std::string()})
    wline(lispa0::lures, line);
}

// Every requested history label must be carried by an element of the set.
void lbst_check_requests(const ele14_set& set, int nreqs, const std::string& name) {
  for (int i = 1; i <= nreqs; ++i) {
    const int label = set.ngrqs(i);
    const ele14* e = set.head.get();
    while (e && e->numel != label) e = e->next.get();
    if (!e)
      runend("INPD14: REQUESTED ELEMENT " + std::to_string(label) + " IS NOT IN SET " + name);
  }
}

void lbst_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  int nelem = 0, nreqs = 0, narch = 0, nnode = 3;
  bool logst = true;

  std::unique_ptr<ele14_set> fresh;
  ele14_set* set = nullptr;
  if (srch_ele14(head, lbst_anter, lbst_posic, name)) {
    // A continued set: no control card; the new elements are appended and
    // the neighbour data must be rebuilt.
    set = lbst_posic;
    comm14(1, nelem, nreqs, narch, name, *set, logst);
    set->lside = false;
    nnode = set->nnode;
  } else {
    fresh = new_ele14();
    set = fresh.get();
    lbst_control_card(*set, nreqs, nnode);
    set->nnode = nnode;
    logst = set->logst;
    narch = 0;
    nelem = 0;
  }

  elmd14(nelem, set->head, set->tail, iwrit, nnode);
  set->origl = false;
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    lbst_check_requests(*set, nreqs, name);
  }
  comm14(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    add_ele14(std::move(fresh), head, tail);
    ++nelms;
  }
  chkthk14(*set);
  updatepelems14(*set);
}

// The set records S4 (nelem, nreqs, narch, logst, lside, gauss, plstr,
// angdf, nonrg, locax) and S5 (initialminthickness,
// iscomputedinitialminthickness, then nnode), then the elements.
void lbst_restart(std::string_view elsnam) {
  std::unique_ptr<ele14_set> fresh = new_ele14();
  ele14_set& set = *fresh;
  std::string name(elsnam);
  fio::record_in r = rrec(lbst_restart_unit, "INPD14");
  int nelem = r.i4(), nreqs = r.i4(), narch = r.i4();
  bool logst = r.l4();
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.nonrg = r.l4();
  set.locax = r.i4();
  if (nelem < 0 || nreqs < 0) runen3("INPD14: NEGATIVE COUNT READ AT RESTART");
  r = rrec(lbst_restart_unit, "INPD14");
  set.initialminthickness = r.r8();
  set.iscomputedinitialminthickness = r.l4();
  if (r.remaining() >= 4) set.nnode = r.i4();
  comm14(0, nelem, nreqs, narch, name, set, logst);
  rest14(nelem, nreqs, set);
  add_ele14(std::move(fresh), head, tail);
  updatepelems14(set);
}

// A set from the export file on unit gvar_db::fimpo, whose X1 record the
// import driver has read: X2 (nelem, angdf, logst, nonrg, locax), then the
// elements (impo14). Over an existing set X2 only confirms the element
// count, so that the records are read by as many elements as they describe.
void lbst_import(std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;
  fio::record_in r;
  if (gvar_db::overw) {
    if (!srch_ele14(head, lbst_anter, lbst_posic, name)) runend(" Old set to overwrite does not exist");
    ele14_set& set = *lbst_posic;
    comm14(1, nelem, nreqs, narch, name, set, logst);
    r = import_record(gvar_db::fimpo, "INPD14");
    const int n = r.i4();
    if (n != nelem)
      runen3("INPD14: THE EXPORT FILE HOLDS " + std::to_string(n) + " ELEMENTS, THE SET " + name +
             " TO OVERWRITE " + std::to_string(nelem));
    impo14(nelem, set.head, set.tail);
    set.origl = false;
    comm14(0, nelem, nreqs, narch, name, set, logst);
    updatepelems14(set);
    return;
  }
  std::unique_ptr<ele14_set> fresh = new_ele14();
  ele14_set& set = *fresh;
  r = import_record(gvar_db::fimpo, "INPD14");
  nelem = r.i4();
  set.angdf = r.r8();
  logst = r.l4();
  set.nonrg = r.l4();
  set.locax = r.i4();
  if (nelem < 0) runen3("INPD14: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
  if (set.locax < 1 || set.locax > 3)
    runen3("INPD14: LOCAL AXIS " + std::to_string(set.locax) + " OF THE EXPORT FILE IS NOT 1, 2 OR 3");
  impo14(nelem, set.head, set.tail);
  set.origl = false;
  comm14(0, nelem, nreqs, narch, name, set, logst);
  add_ele14(std::move(fresh), head, tail);
  ++nelms;
  updatepelems14(set);
}

}  // namespace

void inpd14(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    lbst_input(iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    lbst_restart(elsnam);
  } else if (t == "IMPORT") {
    lbst_import(elsnam, nelms);
  } else {
    runend("INPD14: NON-EXISTENT TASK .");
  }
}

}  // namespace vosk
