// Set input of the QUADL type: the options card of a new set, the element
// cards (also for more cards of an existing set), the requested points and
// the activation of the nodes.
#include <algorithm>
#include <memory>
#include <string>

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quadl/ele17_db.h"

namespace vosk::ele17_db {

namespace {

constexpr const char* elmd17_who = "ELMD17";

// What an element card's section gives its elements.
struct card_section17 {
  int pos = 0;          // position in mat_dba::psecs
  bool plast = false;   // yield code above 1
};

// The section numbered isec, checked: a SOLID section on a material of type
// 1, 5 or 6, not orthotropic and plastic at once, with a thickness in plane
// stress, where it multiplies every volume.
card_section17 elmd17_section(int isec, int ntype) {
  card_section17 c;
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(isec, found, sec, &c.pos);
  if (!found || !sec) runend("ELMD17: Invalid Section Number used");
  if (sec->secty != 0) runend("ELMD17: Invalid sect. type for SOLID");
  const mat_dba::mater* m = sec->mtbas;
  if (!m || (m->mtype != 1 && m->mtype != 5 && m->mtype != 6)) runend("ELMD17: Invalid Mat. type for QUADL");
  c.plast = m->matdef(3) > 1;
  if (m->mtype == 5 && c.plast) runend("QUADL: Orthotropic and plastic Not possible");
  if (ntype == 1 && !(sec->rprop.size() >= 1 && sec->rprop(1) > 0.0))
    runend("ELMD17: SECTION " + std::to_string(isec) + " NEEDS A POSITIVE THICKNESS (THICK) IN PLANE STRESS");
  return c;
}

}  // namespace

void elmd17(int& nelem, ele17_set& set, int iwrit, int ntype, int /*ngaus*/) {
  npo_db::need_plane_coordinates(elmd17_who, "QUADL");
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, "");
    wline(lures, "");
    wline(lures, fmt::X(6) + "ELEMENT     MAT       NODE NUMBERS " + fmt::X(10) + "angle");
  }
  auto num = [](int k) { return c_input::card_integer(lispa0::param(k), elmd17_who); };
  int osec = 0;
  bool first = true;
  card_section17 c;
  for (;;) {
    c_input::listen(elmd17_who);
    if (c_input::closes_block("ENDELE", elmd17_who, c_input::card_named("ELEMENT"))) return;
    // label, section, four nodes and the optional angle
    c_input::numbers_only(elmd17_who, c_input::card_named("ELEMENT"), 6, 7);
    ele17 e;
    e.numel = num(1);
    const int isec = num(2);
    int labels[4];
    for (int k = 0; k < 4; ++k) labels[k] = num(3 + k);
    e.angle = lispa0::nnpar >= 7 ? lispa0::param(7) : 0.0;
    if (first || isec != osec) {
      c = elmd17_section(isec, ntype);
      osec = isec;
      first = false;
    }
    e.matno = c.pos;
    e.plast = c.plast;
    if (iwrit == 1) {
      std::string line = fmt::I(e.numel, 13) + fmt::I(isec, 8);
      for (const int l : labels) line += fmt::I(l, 7);
      wline(lures, line + fmt::E(e.angle, 17, 8));
    }
    for (int k = 0; k < 4; ++k) e.lnods[k] = rf_vertex_node(labels[k], e.numel, elmd17_who);
    add_ele17e(set, e);
    ++nelem;
  }
}

void acvd17(imat& ifpre, const ele17_set& set) {
  npo_db::need_two_translations(ifpre, "ACVD17", "QUADL");
  for (const ele17& e : set.elems)
    for (const int n : e.lnods)
      if (ifpre(1, n) == 1) {
        ifpre(1, n) = 0;
        ifpre(2, n) = 0;
      }
}

}  // namespace vosk::ele17_db

namespace vosk {

namespace {

using namespace ele17_db;

// The options card of a new set; the listing's heading of the set.
void quadl_options(ele17_set& s, int& ngaus, int& nreqs) {
  c_input::listen("INPD17");
  c_input::stop_at_element_card("INPD17");
  const int nnode = c_input::getint("NNODE", 4, " NUMBER OF ELEMENT NODES (4 ONLY)..");
  if (nnode != 4) runend("QUADL:  NNODE must be 4            ");
  ngaus = c_input::getint("NGAUS", 4, " NUMBER OF GAUSS POINTS (1 or 4)...");
  if (ngaus == 2) ngaus = 4;  // two a direction
  if (ngaus != 1 && ngaus != 4) runend("QUADL:  NGAUS must be 1 or 4");
  if (ngaus == 1) {
    s.stabs = c_input::getrea("STABS", 0.005, " Stabilization coefficient ........");
    // a negative coefficient would drive the hourglass modes
    if (s.stabs < 0.0) runend("INPD17: STABS MUST NOT BE NEGATIVE");
  }
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  s.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  // read again after ANGLE: this value holds
  nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  if (nreqs < 0) runend("INPD17: NREQS MUST NOT BE NEGATIVE");
  const int lures = lispa0::lures;
  wline(lures, "");
  wline(lures, fmt::X(5) + "CONTROL PARAMETERS FOR QUADL ELEMENT");
  wline(lures, "");
  wline(lures, fmt::X(5) + "REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10));
}

}  // namespace

void inpd17(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t != "INPUT" && t != "RESTAR") runend("INPD17: NON-EXISTENT TASK .        ");
  if (t == "RESTAR") {
    auto set = std::make_unique<ele17_set>();
    rest17(elsnam, *set);
    add_ele17(std::move(set), head, tail);
    return;
  }
  ele17_set* anter = nullptr;
  ele17_set* old = nullptr;
  bool found = false;
  srch_ele17(head, anter, old, elsnam, found);
  std::unique_ptr<ele17_set> fresh;
  ele17_set* s = old;
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 4;
  std::string name(elsnam);
  if (found) {
    comm17(1, nelem, nreqs, narch, name, *old, ngaus);
  } else {
    fresh = std::make_unique<ele17_set>();
    s = fresh.get();
    s->gauss = false;
    quadl_options(*s, ngaus, nreqs);
    s->ngaus = ngaus;
    name = std::string(elsnam);
  }
  elmd17(nelem, *s, iwrit, ctrl_db::ntype, ngaus);
  s->plstr = 0;
  if (!found && nreqs > 0) c_input::rdreqs(ngaus, nreqs, s->ngrqs, iwrit);
  comm17(0, nelem, nreqs, narch, name, *s, ngaus);
  if (fresh) {
    add_ele17(std::move(fresh), head, tail);
    ++nelms;
  }
}

}  // namespace vosk
