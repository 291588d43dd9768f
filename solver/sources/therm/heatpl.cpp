// heatpl, rdheat, rdhedg, rdhsur: the heat-data block of a strategy. The
// readers store what the cards say, node labels as read; the heat-input
// table is built from the sets at the start of the strategy's computations.
#include "therm/heatpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

using heat_db::edg_nod;
using heat_db::heat_nod;
using heat_db::heat_set;
using heat_db::srf_nod;

constexpr int heat_set_kind = 8;  // object kind of a heat set in the name registry

void heat_out(const std::string& s) { wline(lispa0::lures, s); }

// Truncation is toward zero, so 12.9 gives 12 and -3.7 gives -3. The range test is written negated
// so that a NaN, which fails both comparisons, also ends in runend instead of reaching the
// conversion, which would be undefined for it.
int heat_integer(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDHEAT: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The name is cut to 30 characters first and trimmed afterwards, so a blank left at the cut goes
// too. Reading and deleting a set both pass through here, so a long label is shortened the same
// way in both and still matches.
std::string heat_label(const char* texts) {
  const std::string n = c_input::get_name("HEATSE", {.texts = texts, .stype = "HEAT"});
  return std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), 30))));
}

// Flows of an edge or face from the free-format lines that follow the card:
// at most nn values, those not given 0.
int heat_flows_from_lines(const char* who, int nn, double* flows) {
  rvec v(nn);
  int n = 0;
  c_input::rdfrre(who, v, n, nn);
  // The cap keeps v(i) in range if more than nn values are reported. With nn = 3 and one value 5.0
  // the flows become 5, 0, 0 and 1 is returned, which rdhsur uses to spread a single value over
  // the face.
  const int got = std::min(n, nn);
  for (int i = 1; i <= nn; ++i) flows[i - 1] = i <= got ? v(i) : 0.0;
  return got;
}

void heat_delete_sets(int& nheat, std::string& actio) {
  heat_out(" Deleting heat sets ");
  // Only NSTRA0 is changed, and on entry to the group, before a label is read; other values such
  // as NEW stay as they are.
  if (actio == "NSTRA0") actio = "NSTRA1";
  for (;;) {
    c_input::listen("RDHEAT");
    if (c_input::exists("ENDDEL")) break;
    const std::string lbl = heat_label("!HEAT SET LABEL TO DELETE .........");
    heat_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    heat_db::srch_heats(heat_db::headhs, anter, posic, lbl, found);
    if (!found) {
      heat_out(" Heat set " + lbl + " does not exist");
      runend("RDHEAT:Specified set does not exist");
    }
    // The count, the list record, the curve and the registry name go together, because
    // heat_one_set creates all four under the same label.
    --nheat;
    heat_db::del_heats(heat_db::headhs, heat_db::tailhs, anter, posic);
    curv_db::del_cur(lbl);
    esets_db::delete_name(lbl, heat_set_kind);
  }
}

void heat_points(int iwrit, int ndoft, heat_set& s) {
  s.ipsour = 0;
  c_input::listen("RDHEAT");
  if (!c_input::exists("POINTS")) {
    // Handing the card back makes the next listen return it again, so rdhedg can test the same
    // card for EDGE. The optional groups all rely on this.
    c_input::backs = true;
    return;
  }
  if (iwrit == 1) {
    heat_out(" Nodes with concentrated source ");
    heat_out(ndoft == 1 ? "   node         f" : ndoft == 2 ? "   node        Fi          Fs"
                                                           : "   node        Fn          Fi          Fs");
  }
  for (;;) {
    c_input::listen("RDHEAT");
    if (c_input::closes_block("ENDPOI", "RDHEAT", c_input::card_named("NODE"))) break;
    // The node label and its sources.
    c_input::numbers_only("RDHEAT", c_input::card_named("NODE"), 0, lispa0::maxpos);
    auto p = std::make_unique<heat_nod>();
    p->node = heat_integer(lispa0::param(1));
    // Position 1 holds the label, so source j sits at position j + 1: with ndoft = 2, the card 15
    // 3.0 4.0 gives node 15, source(1) = 3 and source(2) = 4.
    for (int j = 1; j <= ndoft; ++j) p->source(j) = lispa0::param(j + 1);
    if (iwrit == 1) {
      std::string line = fmt::I(p->node, 7);
      for (int j = 1; j <= ndoft; ++j) line += fmt::ES(p->source(j), 12, 4);
      heat_out(line);
    }
    // The record is moved into the list here, so the echo above has to come before it.
    heat_db::add_heat(std::move(p), s.headn, s.tailn);
    ++s.ipsour;
  }
}

// Reads one set in fixed card order: label and factor, title, curve, points, edges, faces, ENDSET.
// The set is built apart from the global list and joins it, with the count raised, only once
// ENDSET has been found.
void heat_one_set(int iwrit, int ndoft, int& nheat) {
  heat_out("");
  heat_out("  H E A T   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y ");
  heat_out("");
  heat_out("");
  std::unique_ptr<heat_set> s;
  heat_db::alloc_heats(s);
  // Label and factor come from the HEATSE card that rdheat has just read; the listen for the title
  // replaces that card, so both must be taken before it.
  s->lbl = heat_label("!HEAT SEt label ...................");
  s->factor = c_input::getrea("FACTOR", 1.0, " SCALE FACTOR FOR THIS SET ........");
  esets_db::add_name(s->lbl, heat_set_kind);

  c_input::listen("RDHEAT");  // title card
  c_input::pass_over();       // free text
  if (iwrit == 1) {
    heat_out("======== Reference Heat Set No. " + s->lbl + "  ========");
    heat_out("Heat Case  -" + lispa0::card);
  }
  // The curve carries the set's label, which is how heat_delete_sets finds it again.
  rdcurv("FORCE", s->lbl);
  heat_out("");

  heat_points(iwrit, ndoft, *s);
  rdhedg(s->nedge, iwrit, s->heade, s->taile);
  s->ntype = ctrl_db::ntype;
  rdhsur(s->nsurf, iwrit, s->heads, s->tails);

  c_input::listen("RDHEAT");
  if (!c_input::exists("ENDSET")) runend("RDHEAT: END_SET CARD EXPECTED");
  ++nheat;
  heat_db::add_heats(std::move(s), heat_db::headhs, heat_db::tailhs);
}

}  // namespace

void heatpl(std::string& actio) {
  c_input::listen("HEATPL");
  if (!c_input::exists("HEATDA")) {
    c_input::backs = true;
    if (actio == "NEW") {
      ctrl_db::nheat = 0;
      heat_db::ini_heats(heat_db::headhs, heat_db::tailhs);
    } else {
      heat_out("Heat from the previous strategy used.");
    }
    return;
  }
  // rdheat hands back the card that ended its loop over the sets, so the listen below sees that
  // same card and it has to be ENDHEA.
  rdheat(outp_db::iwrit, ctrl_db::ndoft, ctrl_db::nheat, actio);
  c_input::listen("HEATPL");
  if (!c_input::exists("ENDHEA")) runend("HEATPL: END_HEAT_DATA CARD EXPECTED");
}

void rdheat(int iwrit, int ndoft, int& nheat, std::string& actio) {
  if (ndoft < 1 || ndoft > 3) runend("RDHEAT: 1 TO 3 TEMPERATURE DEGREES OF FREEDOM EXPECTED");
  if (actio == "NEW") {
    nheat = 0;
    heat_db::ini_heats(heat_db::headhs, heat_db::tailhs);
  }
  // After NEW the count is 0 and no deletion group is looked for; a DELETE card there would end
  // the set loop and fail the ENDHEA check in heatpl.
  if (nheat > 0) {
    c_input::listen("RDHEAT");
    if (c_input::exists("DELETE"))
      heat_delete_sets(nheat, actio);
    else
      c_input::backs = true;
  }
  for (;;) {
    c_input::listen("RDHEAT");
    if (!c_input::exists("HEATSE")) {
      c_input::backs = true;
      break;
    }
    heat_one_set(iwrit, ndoft, nheat);
  }
}

void rdhedg(int& nedge, int iwrit, std::unique_ptr<edg_nod>& heade, edg_nod*& taile) {
  nedge = 0;
  c_input::listen("RDHEDG");
  if (!c_input::exists("EDGE")) {
    c_input::backs = true;
    return;
  }
  // Applies to edge cards of plain numbers; cards with N1 take their node count from whether N3 is
  // present.
  int nnode = 2;
  {
    int p = 0;
    double v = 0.0;
    if (c_input::exists("NNODE", p, v)) nnode = heat_integer(v);
  }
  // An edge record holds two or three nodes.
  if (nnode < 2 || nnode > 3) runend("RDHEDG: NNODE MUST BE 2 OR 3");
  if (iwrit == 1) heat_out("List of Edges and Applied Heat Flows");
  heat_db::ini_edg(heade, taile);
  for (;;) {
    c_input::listen("RDHEDG");
    if (c_input::exists("ENDEDG")) break;
    auto e = std::make_unique<edg_nod>();
    int last = 0;  // card position of the last node
    int p = 0;
    double v = 0.0;
    if (c_input::exists("N1", p, v)) {
      e->lnod2(1) = heat_integer(v);
      if (!c_input::exists("N2", p, v)) runend("RDHEDG: Specifiy Second node N2");
      e->lnod2(2) = heat_integer(v);
      e->nn2 = 2;
      // p now holds the position of the N2 keyword, and N3 moves it on if given, so the flows are
      // looked for right after the last node.
      last = p;
      if (c_input::exists("N3", p, v)) {
        e->lnod2(3) = heat_integer(v);
        e->nn2 = 3;
        last = p;
      }
    } else {
      // The nnode labels and the flows.
      c_input::numbers_only("RDHEDG", "AN EDGE CARD", 0, lispa0::maxpos);
      for (int i = 1; i <= nnode; ++i) e->lnod2(i) = heat_integer(lispa0::param(i));
      e->nn2 = nnode;
      last = nnode;
    }
    // Whatever follows the last node is taken as flows, at most three. With last = 2 and nwopa =
    // 4, positions 3 and 4 become flow2(1) and flow2(2); with nothing left, the flows come from
    // the lines after the card.
    const int after = std::min(lispa0::nwopa - last, 3);
    if (after > 0)
      for (int i = 1; i <= after; ++i) e->flow2(i) = lispa0::param(last + i);
    else
      heat_flows_from_lines("RDHEDG", e->nn2, e->flow2_);
    ++nedge;
    if (iwrit == 1) {
      std::string nodes = " EDGE" + fmt::I(nedge, 5) + " NN=" + fmt::I(e->nn2, 2) + " Nodes";
      std::string flows = " Nodal p ";
      for (int i = 1; i <= e->nn2; ++i) {
        nodes += fmt::I(e->lnod2(i), 8);
        flows += fmt::ES(e->flow2(i), 12, 4);
      }
      heat_out(nodes);
      heat_out(flows);
    }
    heat_db::add_edg(std::move(e), heade, taile);
  }
}

void rdhsur(int& nsurf, int iwrit, std::unique_ptr<srf_nod>& heads, srf_nod*& tails) {
  nsurf = 0;
  c_input::listen("RDHSUR");
  if (!c_input::exists("SURF")) {
    c_input::backs = true;
    return;
  }
  if (iwrit == 1) heat_out("List of Faces read in this strategy");
  heat_db::ini_srf(heads, tails);
  for (;;) {
    c_input::listen("RDHSUR");
    if (c_input::exists("ENDSUR")) break;
    int p = 0;
    double v = 0.0;
    if (!c_input::exists("NN", p, v)) runend("DSURF0: Specifiy Number of nodes NN");
    if (heat_integer(v) != 3) runend("NN must be three now");
    auto f = std::make_unique<srf_nod>();
    f->nn3 = 3;
    for (int i = 1; i <= 3; ++i) {
      const int k = p + i;
      // The labels must be the three positions right after NN, so NN at position 1 means labels at
      // 2, 3 and 4. A position past the end of the card, or one holding a word, stops the run; the
      // end is tested first so that words(k) is not asked beyond it.
      if (k > lispa0::nwopa || !lispa0::words(k).empty()) runend("RDHSUR: ERROR reading face nodes");
      f->lnod3(i) = heat_integer(lispa0::param(k));
    }
    // A face without BOTTOM counts as a top face.
    f->pos = !c_input::exists("BOTTOM");
    // One value given applies to every node of the face.
    if (heat_flows_from_lines("RDHSUR", 3, f->flow_) == 1) f->flow(2) = f->flow(3) = f->flow(1);
    ++nsurf;
    if (iwrit == 1) {
      std::string nodes = std::string(f->pos ? "TOP" : "BOTTOM") + " FACE" + fmt::I(nsurf, 5) + " NN=" +
                          fmt::I(f->nn3, 2) + " Nodes";
      std::string flows = " Nodal p ";
      for (int i = 1; i <= 3; ++i) {
        nodes += fmt::I(f->lnod3(i), 8);
        flows += fmt::ES(f->flow(i), 12, 4);
      }
      heat_out(nodes);
      heat_out(flows);
    }
    heat_db::add_srf(std::move(f), heads, tails);
  }
}

}  // namespace vosk
