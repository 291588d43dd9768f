// Input of RIGID sets (the option card, then element cards or a node list)
// and the set list.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"

namespace vosk {

// Moving n->next into n detaches the rest of the chain before the old node is destroyed, so each
// node dies with an empty next and its own destructor loop ends at once.
ele10_set::~ele10_set() {
  // release the successors one by one (no deep recursion)
  std::unique_ptr<ele10_set> n = std::move(next);
  while (n) n = std::move(n->next);
}

namespace {

void out(const std::string& s) { wline(lispa0::lures, s); }

// The internal number of the master node labelled rbnod (0: none); a label
// that names no node stops the input of the set.
int master_of(int rbnod, std::string_view routine) {
  if (rbnod == 0) return 0;
  // A negative label skips the search and takes the same error path as an unknown one, so a return
  // value of 0 can only mean that no master was asked for.
  const int n = rbnod > 0 ? chnode(rbnod) : 0;
  if (n == 0)
    runend(std::string(routine) + ": RIGID BODY NODE " + std::to_string(rbnod) + " DOES NOT EXIST");
  return n;
}

}  // namespace

namespace ele10_db {

void reset() {
  // The head owns the whole chain, so resetting it frees all sets; tail is a plain pointer into
  // that chain and has to be cleared with it.
  head.reset();
  tail = nullptr;
}

void ini_ele10(std::unique_ptr<ele10_set>& h, ele10_set*& t) {
  h.reset();
  t = nullptr;
}

// Appends at the tail, which keeps input order, the order in which elem10 runs its tasks. The
// plain pointer p is taken first because new_ is empty once moved; t must be the last node
// whenever h is not null.
void add_ele10(std::unique_ptr<ele10_set> new_, std::unique_ptr<ele10_set>& h, ele10_set*& t) {
  new_->next.reset();
  ele10_set* p = new_.get();
  if (!h)
    h = std::move(new_);
  else
    t->next = std::move(new_);
  t = p;
}

// Returns the first set whose trimmed name matches, with anter as its predecessor (null when the
// match is the head). If nothing matches, both pointers come back null. The pair is what del_ele10
// expects.
void srch_ele10(const std::unique_ptr<ele10_set>& h, ele10_set*& anter, ele10_set*& posic, std::string_view name,
                bool& found) {
  found = false;
  anter = nullptr;
  for (ele10_set* p = h.get(); p; anter = p, p = p->next.get())
    if (trim(p->sname) == trim(name)) {
      found = true;
      posic = p;
      return;
    }
  anter = nullptr;
  posic = nullptr;
}

void del_ele10(std::unique_ptr<ele10_set>& h, ele10_set*& t, ele10_set*& anter, ele10_set*& posic) {
  // The owner of the doomed node is either the predecessor's next or the head, so anter alone
  // decides which node goes; posic only serves the tail test. Both must come from a successful
  // srch_ele10 on this same list.
  std::unique_ptr<ele10_set>& link = anter ? anter->next : h;
  std::unique_ptr<ele10_set> gone = std::move(link);
  // The successors are relinked before gone is released; otherwise the destructor of the removed
  // set would free the rest of the list too.
  link = std::move(gone->next);
  // Removing the last set moves the tail back to its predecessor, or to null when the list is now
  // empty.
  if (t == posic) t = anter;
  gone.reset();
  anter = nullptr;
  posic = nullptr;
}

void dalloc10(std::unique_ptr<ele10_set>& set) { set.reset(); }

// A nonzero indic copies the set out to the arguments, zero stores the arguments in the set, with
// the name cut to 30 characters and trimmed. The fields rbnod, tmass and heat do not pass through
// here; rigid_input sets them itself.
void comm10(int indic, int& nelem, int& ntype, int& nnode, int& nmast, std::string& elsnam, ele10_set& elset) {
  if (indic != 0) {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nnode = elset.nnode;
    nmast = elset.nmast;
    ntype = elset.ntype;
  } else {
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nnode = nnode;
    elset.nmast = nmast;
    elset.ntype = ntype;
  }
}

// With flag false matno stays unallocated, which luma10 tests to work with density 1 instead of
// the section data.
void poin10(int nelem, int nnode, imat& lnods, ivec& matno, bool flag) {
  lnods.allocate(std::max(nnode, 0), std::max(nelem, 0));
  if (flag)
    matno.allocate(std::max(nelem, 0));
  else
    matno.deallocate();
}

void elmd10(int nnode, int ndime, int nelem, const rmat& /*coord*/, imat& lnods, int ntype, ivec& matno,
            int iwrit, int rbnod, int& nmast, bool flag, bool heat) {
  if (iwrit == 1) {
    out("");
    out("");
    out(fmt::X(5) + " Elmnt Mat        Node Numbers");
  }
  ivec intrd(40);
  bool in_order = true;
  int osec = 0, opos = 0;
  bool first = true;
  for (int i = 1; i <= nelem; ++i) {
    int nintg = 0;
    c_input::rdfrin("ELMD10", intrd, nintg, 40);
    const int label = intrd(1), isec = intrd(2);
    // Nodes left out are 0 (a degenerate element repeats its last corner);
    // a number beyond them belongs to no node.
    if (nintg > 2 + nnode)
      runend("ELMD10: ELEMENT " + std::to_string(label) + " HOLDS " + std::to_string(nintg) + " NUMBERS, AT MOST " +
             std::to_string(2 + nnode));
    for (int k = 1; k <= nnode; ++k) lnods(k, i) = intrd(2 + k);
    if (iwrit == 1) {
      std::string line = fmt::X(4) + fmt::I(label, 7) + fmt::I(isec, 5);
      for (int k = 1; k <= nnode; ++k) {
        if (k > 1 && (k - 1) % 10 == 0) {
          out(line);
          line = fmt::X(16);
        }
        line += fmt::I(lnods(k, i), 8);
      }
      out(line);
    }
    // Without flag the section number on the card is only echoed, not looked up. With it, the
    // search and checks run only when the number changes from the previous card; first forces them
    // on the first card, even if its number equals the starting value of osec.
    if (flag) {
      if (first || isec != osec) {
        bool found = false;
        mat_dba::section* sec = nullptr;
        mat_dba::sect_search(isec, found, sec, &opos);
        if (!found) runend("RIGID : Invalid Section Number used");
        const int t = sec->secty;
        const bool ok = ntype <= 3 ? t == 0 : ndime == 2 ? t == 43 : t == 11 || t == 12 || t == 14;
        if (!ok || !sec->mtbas) runend("RIGID: Invalid sec. type for RIGID");
        if (ntype <= 3 && heat && mat_dba::get_mat_type(*sec) != 4) runend("RIGID: Invalid mat. type for RIGID-HEAT");
        osec = isec;
        first = false;
      }
      // This is the position in the section list, not the label on the card; the mass and heat
      // routines index psecs with it.
      matno(i) = opos;
    }
    // Elements are numbered by their place in the input: cards labelled 5 and 7 become elements 1
    // and 2, with a warning printed after the loop.
    if (label != i) in_order = false;
  }
  if (!in_order) out(" WARNING: elements not read in order, original element labels modified");

  nmast = master_of(rbnod, "ELMD10");

  // A zero entry repeats the node before it (a degenerate element repeats
  // its last corner); the first node must be a node.
  for (int i = 1; i <= nelem; ++i)
    for (int k = 1; k <= nnode; ++k) {
      // Runs from left to right so that the entry before is already an internal number: labels 11
      // 12 13 0 give the fourth corner the number found for 13.
      const int label = lnods(k, i);
      lnods(k, i) = label == 0 && k > 1 ? lnods(k - 1, i) : rf_vertex_node(label, i, "ELMD10");
    }

  c_input::listen("ELMD10");
  if (!c_input::exists("ENDELE")) runend("ELMD10: END_ELEMENT expected");
}

// The list length is unknown until its closing card, so labels are gathered first. nnode is then
// overwritten with their count, and lnods becomes one column holding all particles.
void rearb10(int& nnode, imat& lnods, int iwrit, int rbnod, int& nmast) {
  out("");
  out("");
  out("   Rigid bodies data (RB10)");
  out("");
  std::vector<int> labels;
  bool master_told = false;
  const auto take = [&](int label) {
    // The master listed among the particles stays one (once): its mass,
    // its place in the centre of mass and its inertia belong to the body.
    if (label == rbnod && master_told) return;
    labels.push_back(label);
    if (iwrit == 1) out(fmt::I(label, 9));
    if (label == rbnod) {
      out(" The master node" + fmt::I(label, 9) + " is a particle of the body: its mass, place and inertia are kept");
      master_told = true;
    }
  };
  for (;;) {
    c_input::listen("REARB10");
    if (c_input::closes_block("ENDELE", "REARB10", "A NODE LIST LINE")) break;
    // node labels, or SET and the name of a node set
    c_input::numbers_only("REARB10", "A NODE LIST LINE", 0, lispa0::maxpos, c_input::after_set_name());
    if (c_input::exists("SET")) {
      const std::string name = c_input::get_name("SET", {.stype = "NSET"});
      bool found = false;
      nsets_db::nset* ns = nullptr;
      nsets_db::nsdb_search(name, found, ns);
      if (!found) {
        out(" Set " + name + " not found");
        runend("Intime: Set not found ");
      }
      const int n = nsets_db::get_length(*ns);
      nsets_db::ns_head(*ns);
      for (int k = 1; k <= n; ++k) {
        take(nsets_db::get_label(*ns));
        nsets_db::ns_next(*ns);
      }
      // A SET card contributes the labels of its set only; the plain numbers of a card are taken
      // below.
      continue;
    }
    for (int k = 1; k <= lispa0::nnpar; ++k) take(c_input::card_integer(lispa0::param(k), "REARB10"));
  }
  nnode = int(labels.size());
  lnods.allocate(nnode, 1);
  for (int k = 1; k <= nnode; ++k) lnods(k, 1) = rf_vertex_node(labels[std::size_t(k) - 1], 1, "REARB10");
  nmast = master_of(rbnod, "REARB10");
}

}  // namespace ele10_db

namespace {

using namespace ele10_db;

// INPUT: the option card of the set, then its element cards or node list.
void rigid_input(int ndime, int nelem_card, int iwrit, std::string_view elsnam, int& nelms, ele10_set& s) {
  c_input::listen("INPD10");
  c_input::stop_at_element_card("INPD10");
  out("");
  out(fmt::X(5) + "Control Parameters for Rigid Element");
  out("");
  out("");
  int nnode = c_input::getint("NNODE", ndime == 2 ? 4 : 8, " Max. Nr. of Nodes per Element ....");
  const int rbnod = c_input::getint("RBNODE", 0, " Rigid Body NODE ..................");
  s.tmass = c_input::getrea("TMASS", 0.0, " Rigid Body Total mass ............");
  // Examples of the default: in 2D, 2 nodes give type 5 but 3 nodes give 2, a triangle, so a
  // three-node line needs NTYPE on the card. In 3D, 3 nodes give 5 and 4 nodes give 2, so a
  // four-node surface needs it as well.
  const int ndefault = nnode == 1 ? 0 : nnode < (ndime == 2 ? 3 : 4) ? 5 : 2;
  const int ntype = c_input::getint("NTYPE", ndefault, " Type of problem ..................");
  s.heat = c_input::exists("HEAT");
  if (s.tmass < 0.0) runend("INPD10: TMASS MUST NOT BE NEGATIVE");
  if (rbnod < 0) runend("INPD10: RBNODE MUST NOT BE NEGATIVE");

  int nelem = nelem_card, nmast = 0;
  if (ntype == 0) {
    if (s.heat) runend("RIGID: HEAT not possible for particles");
    // Particles form a single element whatever count the caller passed; rearb10 replaces the NNODE
    // of the card.
    nelem = 1;
    rearb10(nnode, s.lnods, iwrit, rbnod, nmast);
    out("");
    out("No of nodes         (NNODE) =" + fmt::I(nnode, 10));
    s.matno.deallocate();
  } else {
    const bool surface = ntype >= 4 && ntype <= 6;
    if (surface && s.heat) runend("RIGID: HEAT not possible for surfaces");
    bool valid = false;
    if (ntype >= 1 && ntype <= 3)
      valid = ndime == 2 ? nnode == 3 || nnode == 4 : nnode == 4 || nnode == 6 || nnode == 8;
    else if (surface)
      valid = ndime == 2 ? nnode == 2 || nnode == 3 : nnode == 3 || nnode == 4;
    // valid also stays false for an NTYPE outside 0 to 6, so such a type stops here with the same
    // message.
    if (!valid) {
      out(" Invalid number of nodes for rigid bodies");
      out(" check NDIME, NTYPE and NNODE relation ");
      runend("INPD10: Invalid NNODE for R_Bodies");
    }
    if (nelem < 0) runend("INPD10: NELEM MUST NOT BE NEGATIVE");
    // Material data are needed for masses from the elements and for heat.
    const bool flag = (rbnod > 0 && s.tmass == 0.0) || s.heat;
    // When a total mass is given, luma10 needs only volume shares: volumes 1 and 3 with TMASS 5
    // sum to 4, the factor is 1.25 and the masses are 1.25 and 3.75. The arrays must be sized here
    // before elmd10 fills them.
    poin10(nelem, nnode, s.lnods, s.matno, flag);
    elmd10(nnode, ndime, nelem, npo_db::coord, s.lnods, ntype, s.matno, iwrit, rbnod, nmast, flag, s.heat);
    out("");
    out("No of Elements      (NELEM) =" + fmt::I(nelem, 10));
  }

  ++nelms;
  std::string name(elsnam);
  // comm10 takes its values by non-const reference for both directions, hence the copies of the
  // constant type and of the name.
  int nt = ntype;
  comm10(0, nelem, nt, nnode, nmast, name, s);
  s.rbnod = rbnod;
}

}  // namespace

void inpd10(std::string_view task, int ndime, int /*ndofn*/, int nelem, const rmat& /*coord*/, int iwrit,
            std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  auto s = std::make_unique<ele10_set>();
  if (t == "INPUT")
    rigid_input(ndime, nelem, iwrit, elsnam, nelms, *s);
  else if (t == "RESTAR")
    restart_set(nelem, elsnam, *s);
  else
    runend("INPD10: NON-EXISTENT TASK .");
  // The set joins the list only after its data are read, so the list does not hold a half-filled
  // set during input.
  add_ele10(std::move(s), head, tail);
}

}  // namespace vosk
