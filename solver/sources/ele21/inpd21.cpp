// Input of HEAT2 sets (INPUT: the option card and the element cards;
// RESTAR: the set section of the restart file), the set list and the
// set-level tasks: activation, relabelling and the restart dump. The element
// cards, the mesh records and the restart records are those of the HEAT3
// sets.
#include <algorithm>
#include <memory>
#include <string>

#include "auxil/chain.h"
#include "ele21/ele21_db.h"
#include "ele22/ele22_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

ele21_set::~ele21_set() { drop_chain(next); }

namespace ele21_db {

void reset() { ini_ele21(head, tail); }

void ini_ele21(std::unique_ptr<ele21_set>& h, ele21_set*& t) {
  h.reset();
  t = nullptr;
}

void add_ele21(std::unique_ptr<ele21_set> new_, std::unique_ptr<ele21_set>& h, ele21_set*& t) {
  append_chain(h, t, std::move(new_));
}

void srch_ele21(const std::unique_ptr<ele21_set>& h, ele21_set*& anter, ele21_set*& posic, std::string_view name,
                bool& found) {
  posic = find_chain(h, anter, [name](const ele21_set& s) { return trim(s.sname) == trim(name); });
  found = posic != nullptr;
}

std::unique_ptr<ele21_set> del_ele21(std::unique_ptr<ele21_set>& h, ele21_set*& t, ele21_set*& anter,
                                     ele21_set*& posic) {
  std::unique_ptr<ele21_set> out = unlink_chain(h, t, anter, posic);
  anter = posic = nullptr;
  return out;
}

void comm21(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
            ele21_set& elset) {
  ele22_db::heat_comm(indic, nelem, nreqs, narch, nnode, ngaus, elsnam, elset);
}

void poin21(int nelem, int nreqs, int ngaus, int nnode, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape,
            rarr3& deriv) {
  const int ne = std::max(nelem, 0), npts = ngaus * ngaus;
  lnods = imat(nnode, ne);
  lnods.fill(0);
  matno = ivec(ne);
  matno.fill(0);
  ngrqs = ivec(std::max(nreqs, 0));
  shape = rmat(nnode, npts);
  shape.fill(0.0);
  deriv = rarr3(nnode, 2, npts);
  deriv.fill(0.0);
}

void elmd21(imat& lnods, ivec& matno, int nnode, int nelem, int iwrit, std::string_view elsnam) {
  ele22_db::heat_element_cards("ELMD21", "HEAT2", lnods, matno, nnode, nelem, iwrit, elsnam);
}

void acvd21(int nelem, int nnode, const imat& lnods) {
  if (!ctrl_db::therm) return;
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) npo_db::iftmp(1, lnods(i, e)) = 0;
}

void updl21(int nelem, int nnode, imat& lnods, const ivec& oldlb) {
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) lnods(i, e) = chnode(oldlb(lnods(i, e)));
}

// The section of a HEAT3 set with "HEAT2 " for its type.
void dump21(const ele21_set& s) {
  ele22_db::heat_dump("HEAT2 ", s.sname, s.nelem, s.nreqs, s.ngaus, s.nnode, s.lcur, s.hgs, s.lnods, s.matno);
}

}  // namespace ele21_db

namespace {

using namespace ele21_db;

// The option card, then the element cards. A triangle set integrates at its
// centroid: NGAUS may be left out or be 1.
void heat2_input(int nelem, int& nelms, int iwrit, std::string_view elsnam, ele21_set& s) {
  static constexpr ele22_db::heat_family heat2{
      "INPD21", "HEAT2", 3, 4, "TRIANGLES", "QUADRILATERALS", " Heat Generation source ..........."};
  const ele22_db::heat_options o = ele22_db::heat_option_card(heat2, nelem, elsnam);
  s.hgs = o.hgs;
  s.lcur = 0;
  int nnode = o.nnode, ngaus = o.ngaus;
  poin21(nelem, o.nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  elmd21(s.lnods, s.matno, nnode, nelem, iwrit, elsnam);
  ++nelms;
  int narch = 0, n = nelem, q = o.nreqs;
  std::string name(elsnam);
  comm21(0, n, q, narch, nnode, ngaus, name, s);
}

// Reads back what dump21 wrote after the first three records, then makes
// the rule that GAUSSC made before the dump (a restarted run goes on without
// the preliminary computations).
void heat2_restart(int nelem, std::string_view elsnam, ele21_set& s) {
  constexpr const char* who = "INPD21";
  if (nelem < 0) runen3("INPD21: NEGATIVE COUNT READ AT RESTART");
  const ele22_db::heat_counts c = ele22_db::heat_restart_counts(who, "HEAT2", elsnam, 3, 4, nelem);
  s.lcur = c.lcur;
  s.hgs = c.hgs;
  int ngaus = c.ngaus, nnode = c.nnode;
  poin21(nelem, c.nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  ele22_db::heat_restart_arrays(who, "HEAT2", elsnam, nelem, nnode, s.lnods, s.matno);
  int narch = 0, n = nelem, q = c.nreqs;
  std::string name(elsnam);
  comm21(0, n, q, narch, nnode, ngaus, name, s);
  rule21(s);
}

}  // namespace

void inpd21(std::string_view task, int /*ndime*/, int /*ndofn*/, int nelem, int& nelms, int iwrit,
            std::string_view elsnam) {
  const std::string_view t = trim(task);
  if (t != "INPUT" && t != "RESTAR") runend("INPD21: NON-EXISTENT TASK .");
  auto s = std::make_unique<ele21_set>();
  if (t == "INPUT")
    heat2_input(nelem, nelms, iwrit, elsnam, *s);
  else
    heat2_restart(nelem, elsnam, *s);
  add_ele21(std::move(s), head, tail);
}

}  // namespace vosk
