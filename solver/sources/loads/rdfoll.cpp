// The FOLLOWER block of a load set: its kind card (SIMPLE when none is
// given, INFLAT, TUBHYD, WATERB or HYDROFORMING), then its segments, from
// element-set surfaces (ELSET) or one a card, up to END_FOLLOWER. Segments
// hold internal node numbers.
#include <algorithm>
#include <array>
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk {

namespace {

void foll_out(const std::string& s) { wline(lispa0::lures, s); }

// The internal number of a node label read for a follower load; a label
// that names no node stops the input (what says what the label was for).
int foll_node(double value, const std::string& what, const char* who) {
  const int label = loa_db::card_int(value, std::string(who) + ": NODE LABEL OUT OF RANGE");
  const int n = chnode(label);
  if (n < 1 || n > ctrl_db::npoin)
    runend(std::string(who) + ": " + what + " NODE " + std::to_string(label) + " DOES NOT EXIST");
  return n;
}

// Takes ownership of the segment and appends it to the list. The echo has to come first: once g is
// moved into add_rec it is empty and its nodes can no longer be read.
void foll_add(std::unique_ptr<loa_db::foll_seg> g, int iwrit, std::unique_ptr<loa_db::foll_seg>& headf,
              loa_db::foll_seg*& tailf) {
  if (iwrit == 1) {
    std::string l = "nodes";
    for (int k = 0; k < g->nnode; ++k) l += fmt::I(g->lnofl[std::size_t(k)], 8);
    foll_out(l + "average pressure: " + fmt::E(g->fload, 12, 4));
  }
  loa_db::add_rec(std::move(g), headf, tailf);
}

// ELSET form: one segment per surface segment of the named element set.
void foll_elset(int& numfl, int ndime, int iwrit, bool waterbag, std::unique_ptr<loa_db::foll_seg>& headf,
                loa_db::foll_seg*& tailf) {
  const std::string name = c_input::get_name("ELSET", {.stype = "SURF"});
  // The SURFAC task of elemnt hands its result over through the shared surf_db::surfa, so any
  // surface left there is dropped and a new one put in place before the call.
  surf_db::dalloc_srf(surf_db::surfa);
  surf_db::surfa = surf_db::new_srf();
  bool found = false;
  elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
  if (!found || !surf_db::surfa) {
    surf_db::dalloc_srf(surf_db::surfa);
    runend("RDFOLL:ELEMENT SET NOT FOUND       ");
  }
  foll_out("  Follower load applied over Element set " + std::string(trim(name)));
  // A water bag takes no PRESS from the card; its segments carry 0.
  const double press = waterbag ? 0.0 : c_input::getrea("PRESS", 1.0, " Pressure value at element ");
  const bool reverse = c_input::exists("REVERSE");
  if (reverse) foll_out(" set connectivities are REVERSED to compute follower loads");
  const srf_seg* first = surf_db::surfa->head.get();
  int count = 2;
  // A triangle shows as a fourth node that is 0 or repeats the third: a first segment 5 6 7 7
  // gives count 3, while 5 6 7 8 gives 4. In 2-D the count stays 2. An empty surface leaves first
  // null, and the loop below then adds nothing.
  if (ndime == 3 && first) count = first->nodes(4) == 0 || first->nodes(4) == first->nodes(3) ? 3 : 4;
  for (const srf_seg* s = first; s; s = s->next.get()) {
    auto g = std::make_unique<loa_db::foll_seg>();
    // A triangle among the quadrilaterals of a set (no fourth node) keeps
    // its three nodes rather than a node 0.
    g->nnode = count == 4 && s->nodes(4) == 0 ? 3 : count;
    // REVERSE runs through the nodes backwards, which flips the orientation of the segment: 5 6 7
    // 8 is stored as 8 7 6 5, and a triangle 5 6 7 as 7 6 5.
    for (int k = 1; k <= g->nnode; ++k) g->lnofl[std::size_t(k - 1)] = s->nodes(reverse ? g->nnode + 1 - k : k);
    g->fload = press;
    foll_add(std::move(g), iwrit, headf, tailf);
    ++numfl;
  }
  surf_db::dalloc_srf(surf_db::surfa);
}

// Explicit form: the card is one segment.
std::unique_ptr<loa_db::foll_seg> foll_card(int ndime, bool waterbag) {
  auto g = std::make_unique<loa_db::foll_seg>();
  int p = 0;
  double v = 0.0;
  std::array<double, 4> labels{};
  int nn = ndime;
  if (c_input::exists("NOD1", p, v)) {
    labels[0] = v;
    if (!c_input::exists("NOD2", p, v)) runend("RDFOLL: NOD1 GIVEN WITHOUT NOD2");
    labels[1] = v;
    if (ndime == 3) {
      if (!c_input::exists("NOD3", p, v)) runend("RDFOLL: NOD1 GIVEN WITHOUT NOD3");
      labels[2] = v;
      if (c_input::exists("NOD4", p, v)) {
        labels[3] = v;
        nn = 4;
      }
    }
  } else {
    for (int k = 1; k <= ndime; ++k) labels[std::size_t(k - 1)] = lispa0::param(k);
  }
  g->nnode = nn;
  for (int k = 0; k < nn; ++k) g->lnofl[std::size_t(k)] = foll_node(labels[std::size_t(k)], "SEGMENT", "RDFOLL");
  // Pressure entries on a water bag segment card are not read.
  if (waterbag) return g;
  // PRESS1 alone is a uniform pressure. With PRESS2 present, each node needs its own value and the
  // segment keeps their mean: 1, 2 and 6 on three nodes give 3. The test for PRESS2 passes no v,
  // so v still holds PRESS1 in the single-value branch.
  if (c_input::exists("PRESS1", p, v)) {
    if (c_input::exists("PRESS2")) {
      const char* keys[4] = {"PRESS1", "PRESS2", "PRESS3", "PRESS4"};
      double sum = 0.0;
      for (int k = 0; k < nn; ++k) {
        if (!c_input::exists(keys[k], p, v))
          runend("RDFOLL: " + std::string(keys[k]) + " MISSING: A SEGMENT WITH PRESS1 AND PRESS2 NEEDS A PRESSURE AT EVERY NODE");
        sum += v;
      }
      g->fload = sum / nn;
    } else {
      g->fload = v;
    }
  } else {
    // In the positional form the pressure follows the nodes, so it is number 3 in 2-D and number 4
    // in 3-D. The limits keep the read within the card. A missing pressure and a written 0 both
    // end as 1.0.
    const double f = nn + 1 <= lispa0::nwopa && nn + 1 <= lispa0::maxpos ? lispa0::param(nn + 1) : 0.0;
    g->fload = f == 0.0 ? 1.0 : f;
  }
  return g;
}

}  // namespace

// Reads the pressure card, an optional SURFACE card, the ELEMENTS list and the closing cards,
// strictly in that order. The segments join the ordinary follower list with one common pressure,
// and the load type set by the caller is left as it is.
void rdhyd2d(int& numfl, std::unique_ptr<loa_db::foll_seg>& headf, loa_db::foll_seg*& tailf) {
  c_input::listen("RDHYD2D");
  const double press = c_input::getrea("PRESS", 1.0, "!Reference pressure                ");
  c_input::listen("RDHYD2D");
  // An optional card that turns out to be something else is handed back through backs, so the next
  // listen delivers it again for the following test.
  if (!c_input::exists("SURFAC")) c_input::backs = true;
  c_input::listen("RDHYD2D");
  if (!c_input::exists("ELEMEN")) runend("RDHYD2D: CONNECTIVITIES EXPECTED   ");
  for (;;) {
    c_input::listen("RDHYD2D");
    if (c_input::exists("ENDELE")) break;
    const int n1 = loa_db::card_int(lispa0::param(1), "RDHYD2D: END_ELEMENT_DEF expected  ");
    const int n2 = loa_db::card_int(lispa0::param(2), "RDHYD2D: END_ELEMENT_DEF expected  ");
    // A zero in either place is taken as a list that ran on without its end card.
    if (n1 == 0 || n2 == 0) runend("RDHYD2D: END_ELEMENT_DEF expected  ");
    auto g = std::make_unique<loa_db::foll_seg>();
    g->nnode = 2;
    g->lnofl[0] = foll_node(n1, "SEGMENT", "RDHYD2D");
    g->lnofl[1] = foll_node(n2, "SEGMENT", "RDHYD2D");
    g->fload = press;
    loa_db::add_rec(std::move(g), headf, tailf);
    ++numfl;
  }
  c_input::listen("RDHYD2D");
  if (!c_input::exists("ENDSUR")) c_input::backs = true;
  c_input::listen("RDHYD2D");
  if (!c_input::exists("ENDHYD")) runend("RDHYD2D: END_HYDROFORMING expected ");
}

// The count and any earlier hydroforming data are reset before the FOLLOWER test, so a load set
// without the block ends with neither. The segment list is not cleared here, only appended to;
// numfl equals its length only if it arrives empty.
void rdfoll(int& numfl, int ndime, int iwrit, std::string& fltype, loa_db::flpar& flparm,
            std::unique_ptr<loa_db::foll_seg>& headf, loa_db::foll_seg*& tailf,
            std::unique_ptr<hydf_db::hydf_load>& hydfl, std::string_view curv_name, bool& fluid) {
  c_input::listen("RDFOLL");
  numfl = 0;
  hydf_db::del_hydfl(hydfl);
  if (!c_input::exists("FOLLOW")) {
    c_input::backs = true;
    return;
  }
  foll_out("");
  foll_out(" ====== FOLLOWER LOAD ======");
  foll_out("");
  fltype = "SIMPLE";
  flparm.ltcur = std::string(trim(curv_name));
  fluid = c_input::exists("FLUID");

  c_input::listen("RDFOLL");
  const bool inflat = c_input::exists("INFLAT");
  bool waterbag = false;
  if (inflat || c_input::exists("TUBHYD")) {
    const int label = c_input::getint("NODCEN", 0, "!Number of cen. point for vol. calc");
    flparm.nodcen = foll_node(label, "CENTRE", "RDFOLL");
    flparm.timini = c_input::getrea("TIMINI", 0.0, "!Start time of flux/temp control...");
    if (inflat) {
      fltype = "INFLAT";
      flparm.pext = c_input::getrea("PEXT", 0.0, "!Exterior pressure                 ");
    } else {
      fltype = "TUBHYD";
      flparm.kvol = c_input::getrea("KVOL", 0.0, "!Bulk modulus of fluid ........... ");
      flparm.qref = c_input::getrea("FLUXRE", 0.0, "!Reference flux .................. ");
    }
  } else if (c_input::exists("HYDROF")) {
    // Inside a sealing line in 3-D; along a line of two-node segments in 2-D.
    if (ndime == 3) {
      fltype = "HYDROF";
      hydf_db::ini_hydfl(hydfl, ndime);
      hydf_db::rdhyd(*hydfl);
    } else {
      rdhyd2d(numfl, headf, tailf);
    }
    c_input::listen("RDFOLL");
    if (!c_input::exists("ENDFOL")) runend("RDFOLL:END_FOLLOWER card expected      ");
    return;
  } else if (c_input::exists("WATERB")) {
    fltype = "WATERB";
    waterbag = true;
    // The units digit of mode tells the X treatment (1 symmetry, 2 reference, 3 when ntype is 3)
    // and the tens digit the filling option (10 FULL, 20 FILLIN). SYMMET with FULL gives 11.
    int mode = 3;
    double x0 = 0.0;
    if (ctrl_db::ntype == 3) {
      mode = 3;
    } else if (c_input::exists("SYMMET")) {
      mode = 1;
      x0 = c_input::getrea("XSYMME", 0.0, " X coordinate for symmetry.........");
    } else {
      mode = 2;
      x0 = c_input::getrea("XREFER", 0.0, " X coordinate for reference........");
    }
    flparm.qref = c_input::getrea("SPECIF", 0.0, "!Fluid Specific Weight............ ");
    flparm.kvol = c_input::getrea("KVOL", 0.0, "!Bulk modulus of fluid ........... ");
    if (c_input::exists("FULL")) {
      mode += 10;
      flparm.press = c_input::getrea("YINITI", 0.0, " Initial Y Coordinate ............ ");
    } else if (c_input::exists("FILLIN")) {
      mode += 20;
      flparm.press = c_input::getrea("YINITI", 0.0, " Initial Y Coordinate ............ ");
    } else {
      flparm.press = c_input::getrea("YINITI", 0.0, "!Initial Y Coordinate ............ ");
    }
    // The level moves by steps divided by the specific weight.
    if (!(flparm.qref > 0.0)) runend("RDFOLL: THE FLUID SPECIFIC WEIGHT SPECIF MUST BE POSITIVE");
    // A water bag reuses fields of the other kinds: nodcen holds the mode and not a node, timini
    // the X coordinate, press the initial Y coordinate and qref the specific weight. Code reading
    // flparm must look at fltype first.
    flparm.nodcen = mode;
    flparm.timini = x0;
  } else {
    // With no kind card, the card just read already belongs to the segments and is given back for
    // the loop.
    c_input::backs = true;
  }

  for (;;) {
    c_input::listen("RDFOLL");
    if (c_input::exists("ENDFOL")) break;
    if (c_input::exists("ELSET")) {
      foll_elset(numfl, ndime, iwrit, waterbag, headf, tailf);
      continue;
    }
    // Any card that is neither END_FOLLOWER nor ELSET is read as one segment. Both forms may be
    // mixed in a block.
    foll_add(foll_card(ndime, waterbag), iwrit, headf, tailf);
    ++numfl;
  }
}

}  // namespace vosk
