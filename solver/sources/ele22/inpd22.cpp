// Input of HEAT3 sets (INPUT: the option card and the element cards;
// RESTAR: the set section of the restart file), the set list and the
// set-level tasks: activation, relabelling, mesh records and restart dump.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ele22/ele22_db.h"
#include "ele22/heat22_props.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk {

ele22_set::~ele22_set() {
  // release the successors one by one (no deep recursion)
  std::unique_ptr<ele22_set> n = std::move(next);
  while (n) n = std::move(n->next);
}

namespace {

constexpr int heat3_post_unit = 17;  // complete-results file
constexpr int heat3_dump_unit = 50;  // restart dump
constexpr int heat3_rest_unit = 51;  // restart read

std::string heat3_where(std::string_view elsnam) { return " IN HEAT3 SET " + std::string(trim(elsnam)); }

}  // namespace

namespace ele22_db {

void reset() {
  head.reset();
  tail = nullptr;
}

void ini_ele22(std::unique_ptr<ele22_set>& h, ele22_set*& t) {
  h.reset();
  t = nullptr;
}

void add_ele22(std::unique_ptr<ele22_set> new_, std::unique_ptr<ele22_set>& h, ele22_set*& t) {
  new_->next.reset();
  ele22_set* p = new_.get();
  if (!h)
    h = std::move(new_);
  else
    t->next = std::move(new_);
  t = p;
}

void srch_ele22(const std::unique_ptr<ele22_set>& h, ele22_set*& anter, ele22_set*& posic, std::string_view name,
                bool& found) {
  found = false;
  anter = nullptr;
  for (ele22_set* p = h.get(); p; anter = p, p = p->next.get())
    if (trim(p->sname) == trim(name)) {
      found = true;
      posic = p;
      return;
    }
  anter = nullptr;
  posic = nullptr;
}

std::unique_ptr<ele22_set> del_ele22(std::unique_ptr<ele22_set>& h, ele22_set*& t, ele22_set* anter,
                                     ele22_set* posic) {
  std::unique_ptr<ele22_set>& link = anter ? anter->next : h;
  std::unique_ptr<ele22_set> out = std::move(link);
  link = std::move(out->next);
  if (t == posic) t = anter;
  return out;
}

void comm22(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
            ele22_set& elset) {
  if (indic == 0) {
    elset.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.nnode = nnode;
    elset.ngaus = ngaus;
  } else {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    nnode = elset.nnode;
    ngaus = elset.ngaus;
  }
}

void poin22(int nelem, int nreqs, int ngaus, int nnode, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape,
            rarr3& deriv) {
  const int npts = ngaus * ngaus * ngaus;
  lnods = imat(nnode, nelem);
  lnods.fill(0);
  matno = ivec(nelem);
  matno.fill(0);
  ngrqs = ivec(std::max(nreqs, 0));
  shape = rmat(nnode, npts);
  shape.fill(0.0);
  deriv = rarr3(nnode, 3, npts);
  deriv.fill(0.0);
}

// Element cards: element number, section number, nnode node labels. A
// section is checked when its number differs from the previous card's.
void elmd22(imat& lnods, ivec& matno, int nnode, int nelem, int iwrit, std::string_view elsnam) {
  const std::string where = heat3_where(elsnam);
  if (iwrit == 1) wline(lispa0::lures, "\n\n" + fmt::X(5) + " Element   Property      Node Numbers");
  std::vector<char> seen(std::size_t(std::max(nelem, 0)) + 1, 0);
  ivec intrd(40);
  int osec = -1;
  for (int card = 1; card <= nelem; ++card) {
    int nintg = 0;
    c_input::rdfrin("ELMD22", intrd, nintg, 40);
    if (nintg < 2 + nnode)
      runend("ELMD22: AN ELEMENT CARD HOLDS FEWER THAN " + std::to_string(2 + nnode) + " INTEGERS" + where);
    const int e = intrd(1), s = intrd(2);
    if (e < 1 || e > nelem) runend("ELMD22: ELEMENT NUMBER " + std::to_string(e) + " OUT OF RANGE" + where);
    if (seen[std::size_t(e)]) runend("ELMD22: ELEMENT " + std::to_string(e) + " GIVEN TWICE" + where);
    seen[std::size_t(e)] = 1;
    if (s != osec) {
      bool found = false;
      mat_dba::section* sect = nullptr;
      mat_dba::sect_search(s, found, sect);
      if (!found) runend("ELMD22: Invalid Section Number used");
      if (sect->secty != 0) runend("ELMD22: Invalid sect. type for QUAD4");
      if (!sect->mtbas || mat_dba::get_mat_type(*sect) != 3) runend("ELMD22: Invalid material type for QUAD4");
      const heat22_props p = heat22_props::of(*sect);
      if (!(p.rho > 0.0) || !(p.c > 0.0))
        runend("ELMD22: SECTION " + std::to_string(s) + " HAS NO POSITIVE DENSITY AND HEAT CAPACITY" + where);
      osec = s;
    }
    matno(e) = s;
    for (int i = 1; i <= nnode; ++i) lnods(i, e) = intrd(2 + i);
    if (iwrit == 1) {
      std::string line = fmt::X(6) + fmt::I(e, 5) + fmt::I(s, 9) + fmt::X(6);
      for (int i = 1; i <= nnode; ++i) {
        if (i > 1 && (i - 1) % 10 == 0) line += '\n';
        line += fmt::I(lnods(i, e), 5);
      }
      wline(lispa0::lures, line);
    }
  }
  for (int e = 1; e <= nelem; ++e) {
    if (!seen[std::size_t(e)]) runend("ELMD22: ELEMENT " + std::to_string(e) + " MISSING" + where);
    for (int i = 1; i <= nnode; ++i) {
      const int label = lnods(i, e);
      lnods(i, e) = chnode(label);
      if (lnods(i, e) == 0)
        runend("ELMD22: NODE LABEL " + std::to_string(label) + " OF ELEMENT " + std::to_string(e) + " NOT FOUND" +
               where);
    }
  }
  c_input::listen("ELMD22");  // the card that closes the element block
}

void acvd22(int nelem, int nnode, const imat& lnods) {
  if (!ctrl_db::therm) return;
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) npo_db::iftmp(1, lnods(i, e)) = 0;
}

void updl22(int nelem, int nnode, imat& lnods, const ivec& oldlb) {
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) lnods(i, e) = chnode(oldlb(lnods(i, e)));
}

void mase22(int nnode, int nelem, const ivec& matno, const imat& lnods, std::string_view sname) {
  fio::record r;
  wrec(heat3_post_unit, r.i4(10).i4(nelem).text(sname, 30));
  r.clear();
  wrec(heat3_post_unit, r.i4(nnode).i4(1).i4(0));
  r.clear();
  r.i4(nelem > 0 ? matno(1) : 0);
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) r.i4(npo_db::label(lnods(i, e)));
  wrec(heat3_post_unit, r);
}

// The set section: "ELSET ", ("HEAT3 ", name), nelem, then (nreqs, ngaus,
// nnode, lcur, hgs) and (lnods, matno).
void dump22(const ele22_set& s) {
  fio::record r;
  wrec(heat3_dump_unit, r.text("ELSET ", 6));
  r.clear();
  wrec(heat3_dump_unit, r.text("HEAT3 ", 6).text(s.sname, 30));
  r.clear();
  wrec(heat3_dump_unit, r.i4(s.nelem));
  r.clear();
  wrec(heat3_dump_unit, r.i4(s.nreqs).i4(s.ngaus).i4(s.nnode).i4(s.lcur).r8(s.hgs));
  r.clear();
  r.ints(s.lnods.data(), s.lnods.size()).ints(s.matno.data(), s.matno.size());
  wrec(heat3_dump_unit, r);
}

}  // namespace ele22_db

namespace {

using namespace ele22_db;

void heat3_input(int nelem, int& nelms, int iwrit, std::string_view elsnam, ele22_set& s) {
  const std::string where = heat3_where(elsnam);
  c_input::listen("INPD22");
  int nnode = c_input::getint("NNODE", 8, " Number of nodes  .................");
  const bool given = c_input::exists("NGAUS");
  int ngaus = c_input::getint("NGAUS", 2, " Numerical integration order ......");
  const int nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  s.hgs = c_input::getrea("HGS", 0.0, " Heat Generation source .............");
  s.lcur = 0;
  if (nnode != 4 && nnode != 8) runend("INPD22: NNODE MUST BE 4 OR 8" + where);
  if (nnode == 8 && ngaus != 1 && ngaus != 2) runend("INPD22: NGAUS MUST BE 1 OR 2 FOR HEXAHEDRA" + where);
  if (nnode == 4) {
    // the default order of hexahedra leaves a tetrahedral rule unset
    if (given && ngaus != 1) runend("INPD22: NGAUS MUST BE 1 FOR TETRAHEDRA" + where);
    ngaus = 1;
  }
  if (nelem < 0 || nreqs < 0) runend("INPD22: NEGATIVE COUNT" + where);
  poin22(nelem, nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  elmd22(s.lnods, s.matno, nnode, nelem, iwrit, elsnam);
  ++nelms;
  int narch = 0, n = nelem, q = nreqs;
  std::string name(elsnam);
  comm22(0, n, q, narch, nnode, ngaus, name, s);
}

// Reads back what dump22 wrote after the first three records; every count
// and node number is checked before it sizes or names anything.
void heat3_restart(int nelem, std::string_view elsnam, ele22_set& s) {
  constexpr const char* who = "INPD22";
  const std::string at = "HEAT3 SET " + std::string(trim(elsnam));
  fio::record_in r = rrec(heat3_rest_unit, who);
  const int nreqs = rest_range(who, at, "HISTORY POINTS", r.i4(), 0, 1 << 20);
  int ngaus = rest_range(who, at, "INTEGRATION ORDER", r.i4(), 1, 2);
  int nnode = r.i4();
  if (nnode != 4 && nnode != 8) rest_range(who, at, "NODE COUNT", nnode, 8, 8);
  s.lcur = r.i4();
  s.hgs = r.r8();
  if (nelem < 0) runen3("INPD22: NEGATIVE COUNT READ AT RESTART");
  poin22(nelem, nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  r = rrec(heat3_rest_unit, who);
  rest_require(r.length() == std::size_t(nelem) * std::size_t(nnode + 1) * 4, who, at,
               "A CONNECTIVITY RECORD OF ANOTHER LENGTH");
  r.ints(s.lnods.data(), s.lnods.size());
  r.ints(s.matno.data(), s.matno.size());
  for (std::ptrdiff_t k = 0; k < s.lnods.size(); ++k)
    rest_range(who, at, "NODE", s.lnods.data()[k], 1, ctrl_db::npoin);
  int narch = 0, n = nelem, q = nreqs;
  std::string name(elsnam);
  comm22(0, n, q, narch, nnode, ngaus, name, s);
  // A restarted run goes on without the preliminary computations: the rule
  // that GAUSSC made is made here (the geometry was checked then).
  rule22(s);
}

}  // namespace

void inpd22(std::string_view task, int /*ndime*/, int /*ndofn*/, int nelem, int& nelms, int iwrit,
            std::string_view elsnam) {
  auto s = std::make_unique<ele22_set>();
  const std::string_view t = trim(task);
  if (t == "INPUT")
    heat3_input(nelem, nelms, iwrit, elsnam, *s);
  else if (t == "RESTAR")
    heat3_restart(nelem, elsnam, *s);
  else
    runend("INPD22: NON-EXISTENT TASK .");
  add_ele22(std::move(s), head, tail);
}

}  // namespace vosk
