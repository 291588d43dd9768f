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

// Builds a conduction set either from cards or from a restart file and appends it to a list in
// which each set owns its successor. Both ways fix the counts first, size the arrays with poin22,
// fill connectivity and sections, and hand the counts to comm22; a restart also rebuilds the shape
// functions with rule22. The heat_ functions take the set's family as an argument and hold the
// work that does not depend on the HEAT3 type. Connectivity holds node labels only while the cards
// are read, and internal node numbers afterwards. The dump and restart functions must keep the
// same record order.
ele22_set::~ele22_set() {
  // release the successors one by one (no deep recursion)
  std::unique_ptr<ele22_set> n = std::move(next);
  while (n) n = std::move(n->next);
}

namespace {

constexpr int heat_post_unit = 17;  // complete-results file
constexpr int heat_dump_unit = 50;  // restart dump
constexpr int heat_rest_unit = 51;  // restart read

std::string heat_where(std::string_view family, std::string_view elsnam) {
  return " IN " + std::string(family) + " SET " + std::string(trim(elsnam));
}

}  // namespace

namespace ele22_db {

// Destroying the head frees the whole chain through the set destructor. The tail owns nothing and
// would dangle if it were not cleared too.
void reset() {
  head.reset();
  tail = nullptr;
}

void ini_ele22(std::unique_ptr<ele22_set>& h, ele22_set*& t) {
  h.reset();
  t = nullptr;
}

// Appends in constant time. The raw pointer is taken before the move empties new_, and any
// successor the set still carries is dropped so that it really is the last. t is read only when
// the list is not empty.
void add_ele22(std::unique_ptr<ele22_set> new_, std::unique_ptr<ele22_set>& h, ele22_set*& t) {
  new_->next.reset();
  ele22_set* p = new_.get();
  if (!h)
    h = std::move(new_);
  else
    t->next = std::move(new_);
  t = p;
}

// Finds the first set of that name, blanks around it ignored. On success a null anter means that
// the match is the head, which is the form del_ele22 expects; on failure both pointers are null.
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

// Unlinks posic and passes its ownership to the caller. anter must be its direct predecessor, or
// null for the head, as srch_ele22 gives them.
std::unique_ptr<ele22_set> del_ele22(std::unique_ptr<ele22_set>& h, ele22_set*& t, ele22_set* anter,
                                     ele22_set* posic) {
  std::unique_ptr<ele22_set>& link = anter ? anter->next : h;
  std::unique_ptr<ele22_set> out = std::move(link);
  // The successor goes back into the chain before the set is returned; otherwise it and all that
  // follow would leave with the removed set.
  link = std::move(out->next);
  // Removing the last set makes its predecessor the tail, or null when the list is now empty.
  if (t == posic) t = anter;
  return out;
}

void comm22(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
            ele22_set& elset) {
  ele22_db::heat_comm(indic, nelem, nreqs, narch, nnode, ngaus, elsnam, elset);
}

// Sizes the arrays for the final counts, so nnode and ngaus must be settled before. Order 2 gives
// 2 x 2 x 2 = 8 points, order 1 a single point.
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

// Reads the option card and returns counts that are consistent with each other. The values are
// echoed to the listing before they are checked, so a stop leaves them visible there.
heat_options heat_option_card(const heat_family& f, int nelem, std::string_view elsnam) {
  const std::string w(f.who), where = heat_where(f.family, elsnam);
  c_input::listen(f.who);
  // A card of numbers only would leave every keyword at its default and the first element card
  // would be lost.
  c_input::stop_at_element_card(f.who);
  heat_options o;
  o.nnode = c_input::getint("NNODE", f.large, " Number of nodes  .................");
  // Asked separately because getint returns 2 both for a missing NGAUS and for NGAUS=2. For the
  // smaller element the first becomes 1 and the second stops the run.
  const bool given = c_input::exists("NGAUS");
  o.ngaus = c_input::getint("NGAUS", 2, " Numerical integration order ......");
  o.nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  o.hgs = c_input::getrea("HGS", 0.0, f.hgs_text);
  if (o.nnode != f.small && o.nnode != f.large)
    runend(w + ": NNODE MUST BE " + std::to_string(f.small) + " OR " + std::to_string(f.large) + where);
  if (o.nnode == f.large && o.ngaus != 1 && o.ngaus != 2)
    runend(w + ": NGAUS MUST BE 1 OR 2 FOR " + std::string(f.large_name) + where);
  if (o.nnode == f.small) {
    // the default order of the larger element leaves the one-point rule unset
    if (given && o.ngaus != 1) runend(w + ": NGAUS MUST BE 1 FOR " + std::string(f.small_name) + where);
    o.ngaus = 1;
  }
  if (nelem < 0 || o.nreqs < 0) runend(w + ": NEGATIVE COUNT" + where);
  return o;
}

// Reads one card per element, in any order: element number, section number, then nnode node
// labels. lnods and matno must already have their full size.
void heat_element_cards(std::string_view who, std::string_view family, imat& lnods, ivec& matno, int nnode,
                        int nelem, int iwrit, std::string_view elsnam) {
  const std::string w(who);
  const std::string where = heat_where(family, elsnam);
  if (iwrit == 1) wline(lispa0::lures, "\n\n" + fmt::X(5) + " Element   Property      Node Numbers");
  // One entry more than the elements, since it is indexed by element numbers that start at 1.
  std::vector<char> seen(std::size_t(std::max(nelem, 0)) + 1, 0);
  ivec intrd(40);
  int osec = -1;
  for (int card = 1; card <= nelem; ++card) {
    int nintg = 0;
    c_input::rdfrin(who, intrd, nintg, 40);
    // A hexahedron needs 2 + 8 = 10 integers. rdfrin zeroes the list first, so a short card would
    // otherwise pass zeros on as node labels.
    if (nintg < 2 + nnode)
      runend(w + ": AN ELEMENT CARD HOLDS FEWER THAN " + std::to_string(2 + nnode) + " INTEGERS" + where);
    if (nintg > 2 + nnode)
      runend(w + ": ELEMENT " + std::to_string(intrd(1)) + " HOLDS " + std::to_string(nintg) + " NUMBERS, AT MOST " +
             std::to_string(2 + nnode) + where);
    const int e = intrd(1), s = intrd(2);
    if (e < 1 || e > nelem) runend(w + ": ELEMENT NUMBER " + std::to_string(e) + " OUT OF RANGE" + where);
    if (seen[std::size_t(e)]) runend(w + ": ELEMENT " + std::to_string(e) + " GIVEN TWICE" + where);
    seen[std::size_t(e)] = 1;
    // Consecutive elements usually share a section, so the checks run only when the number
    // changes.
    if (s != osec) {
      bool found = false;
      mat_dba::section* sect = nullptr;
      mat_dba::sect_search(s, found, sect);
      if (!found) runend(w + ": Invalid Section Number used");
      if (sect->secty != 0) runend(w + ": Invalid sect. type for QUAD4");
      if (!sect->mtbas || mat_dba::get_mat_type(*sect) != 3) runend(w + ": Invalid material type for QUAD4");
      const heat22_props p = heat22_props::of(*sect);
      // Written as negated comparisons so that a NaN is refused as well.
      if (!(p.rho > 0.0) || !(p.c > 0.0))
        runend(w + ": SECTION " + std::to_string(s) + " HAS NO POSITIVE DENSITY AND HEAT CAPACITY" + where);
      // no conduction would give the set no critical step
      if (!(p.k > 0.0)) runend(w + ": SECTION " + std::to_string(s) + " HAS NO POSITIVE CONDUCTIVITY" + where);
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
  // Labels become internal numbers in a second pass, once every card is stored. The label is kept
  // aside because the message needs it after the entry is overwritten.
  for (int e = 1; e <= nelem; ++e) {
    if (!seen[std::size_t(e)]) runend(w + ": ELEMENT " + std::to_string(e) + " MISSING" + where);
    for (int i = 1; i <= nnode; ++i) {
      const int label = lnods(i, e);
      lnods(i, e) = chnode(label);
      if (lnods(i, e) == 0)
        runend(w + ": NODE LABEL " + std::to_string(label) + " OF ELEMENT " + std::to_string(e) + " NOT FOUND" +
               where);
    }
  }
  c_input::listen(who);  // the card that closes the element block
  // The answer is not used: the lookup marks the word as taken, without which leaving the card
  // could stop the run on an unknown keyword.
  c_input::exists("ENDELE");
}

// Writes six records; the counts come before the arrays because the restart needs them to size the
// arrays. The shape functions are not written, as rule22 can make them again.
void heat_dump(std::string_view family, std::string_view sname, int nelem, int nreqs, int ngaus, int nnode, int lcur,
               double hgs, const imat& lnods, const ivec& matno) {
  fio::record r;
  wrec(heat_dump_unit, r.text("ELSET ", 6));
  r.clear();
  wrec(heat_dump_unit, r.text(family, 6).text(sname, 30));
  r.clear();
  wrec(heat_dump_unit, r.i4(nelem));
  r.clear();
  wrec(heat_dump_unit, r.i4(nreqs).i4(ngaus).i4(nnode).i4(lcur).r8(hgs));
  r.clear();
  r.ints(lnods.data(), lnods.size()).ints(matno.data(), matno.size());
  wrec(heat_dump_unit, r);
}

// Reads the counts in the order heat_dump wrote them. nnode_a is the node count of the smaller
// element, nnode_b that of the larger.
heat_counts heat_restart_counts(std::string_view who, std::string_view family, std::string_view elsnam, int nnode_a,
                                int nnode_b, int nelem) {
  const std::string at = std::string(family) + " SET " + std::string(trim(elsnam));
  fio::record_in r = rrec(heat_rest_unit, who);
  heat_counts c;
  c.nreqs = rest_range(who, at, "HISTORY POINTS", r.i4(), 0, 1 << 20);
  c.ngaus = rest_range(who, at, "INTEGRATION ORDER", r.i4(), 1, 2);
  c.nnode = r.i4();
  // Reached only when the count is neither of the two, so it lies outside the one-value range
  // passed here.
  if (c.nnode != nnode_a && c.nnode != nnode_b) rest_range(who, at, "NODE COUNT", c.nnode, nnode_b, nnode_b);
  // the smaller element takes one point
  if (c.nnode == nnode_a) rest_range(who, at, "INTEGRATION ORDER", c.ngaus, 1, 1);
  c.lcur = r.i4();
  c.hgs = r.r8();
  // The element count sizes the connectivity: it must be the count of the
  // record that holds it.
  rest_require(nelem >= 0 && fio::next_record_length(heat_rest_unit) ==
                                 (long long)nelem * (long long)(c.nnode + 1) * 4,
               who, at, "AN ELEMENT COUNT THAT THE CONNECTIVITY RECORD DOES NOT HOLD");
  return c;
}

// Reads lnods and then matno from one record of 4-byte integers: 100 hexahedra take 100 x 9 x 4 =
// 3600 bytes. The node numbers are internal ones, so ctrl_db::npoin must be restored before this
// call.
void heat_restart_arrays(std::string_view who, std::string_view family, std::string_view elsnam, int nelem,
                         int nnode, imat& lnods, ivec& matno) {
  const std::string at = std::string(family) + " SET " + std::string(trim(elsnam));
  fio::record_in r = rrec(heat_rest_unit, who);
  rest_require(r.length() == std::size_t(nelem) * std::size_t(nnode + 1) * 4, who, at,
               "A CONNECTIVITY RECORD OF ANOTHER LENGTH");
  r.ints(lnods.data(), lnods.size());
  r.ints(matno.data(), matno.size());
  for (std::ptrdiff_t k = 0; k < lnods.size(); ++k) rest_range(who, at, "NODE", lnods.data()[k], 1, ctrl_db::npoin);
}

void elmd22(imat& lnods, ivec& matno, int nnode, int nelem, int iwrit, std::string_view elsnam) {
  npo_db::need_space_coordinates("ELMD22", "HEAT3");
  heat_element_cards("ELMD22", "HEAT3", lnods, matno, nnode, nelem, iwrit, elsnam);
}

// Zeroes the temperature entry of every node the set names, in thermal runs only. Shared nodes are
// simply set again, and nodes outside the set keep their value.
void acvd22(int nelem, int nnode, const imat& lnods) {
  if (!ctrl_db::therm) return;
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) npo_db::iftmp(1, lnods(i, e)) = 0;
}

// Goes from old internal number to label through oldlb, then to the new number through chnode. If
// old node 12 has label 507 and chnode(507) is 9, the entry becomes 9. The new numbering must be
// in force, and a second call would translate numbers that are already new.
void updl22(int nelem, int nnode, imat& lnods, const ivec& oldlb) {
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) lnods(i, e) = chnode(oldlb(lnods(i, e)));
}

// Writes node labels, not internal numbers.
void mase22(int nnode, int nelem, const ivec& matno, const imat& lnods, std::string_view sname) {
  fio::record r;
  wrec(heat_post_unit, r.i4(10).i4(nelem).text(sname, 30));
  r.clear();
  wrec(heat_post_unit, r.i4(nnode).i4(1).i4(0));
  r.clear();
  // One section number, that of the first element, is written for the whole set; an empty set gets
  // 0.
  r.i4(nelem > 0 ? matno(1) : 0);
  for (int e = 1; e <= nelem; ++e)
    for (int i = 1; i <= nnode; ++i) r.i4(npo_db::label(lnods(i, e)));
  wrec(heat_post_unit, r);
}

// The set section: "ELSET ", ("HEAT3 ", name), nelem, then (nreqs, ngaus,
// nnode, lcur, hgs) and (lnods, matno).
void dump22(const ele22_set& s) {
  heat_dump("HEAT3 ", s.sname, s.nelem, s.nreqs, s.ngaus, s.nnode, s.lcur, s.hgs, s.lnods, s.matno);
}

}  // namespace ele22_db

namespace {

using namespace ele22_db;

void heat3_input(int nelem, int& nelms, int iwrit, std::string_view elsnam, ele22_set& s) {
  static constexpr heat_family heat3{"INPD22", "HEAT3", 4, 8, "TETRAHEDRA", "HEXAHEDRA",
                                     " Heat Generation source ............."};
  const heat_options o = heat_option_card(heat3, nelem, elsnam);
  s.hgs = o.hgs;
  // With no curve number, heat22 applies the source hgs without a time factor.
  s.lcur = 0;
  int nnode = o.nnode, ngaus = o.ngaus;
  poin22(nelem, o.nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  elmd22(s.lnods, s.matno, nnode, nelem, iwrit, elsnam);
  // Counted only for sets read from cards; heat3_restart leaves the count alone.
  ++nelms;
  int narch = 0, n = nelem, q = o.nreqs;
  std::string name(elsnam);
  // comm22 takes its counts and name by reference, hence the local copies of values that are
  // constant here.
  comm22(0, n, q, narch, nnode, ngaus, name, s);
}

// Reads back what dump22 wrote after the first three records; every count
// and node number is checked before it sizes or names anything.
void heat3_restart(int nelem, std::string_view elsnam, ele22_set& s) {
  constexpr const char* who = "INPD22";
  if (nelem < 0) runen3("INPD22: NEGATIVE COUNT READ AT RESTART");
  const heat_counts c = heat_restart_counts(who, "HEAT3", elsnam, 4, 8, nelem);
  s.lcur = c.lcur;
  s.hgs = c.hgs;
  int ngaus = c.ngaus, nnode = c.nnode;
  poin22(nelem, c.nreqs, ngaus, nnode, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  heat_restart_arrays(who, "HEAT3", elsnam, nelem, nnode, s.lnods, s.matno);
  int narch = 0, n = nelem, q = c.nreqs;
  std::string name(elsnam);
  comm22(0, n, q, narch, nnode, ngaus, name, s);
  // A restarted run goes on without the preliminary computations: the rule
  // that GAUSSC made is made here (the geometry was checked then).
  rule22(s);
}

}  // namespace

// The set is filled while a local pointer owns it and joins the list only when complete, so the
// list never holds a half-read set.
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
