// The LOAD_DATA block: an optional DELETE part (only when sets exist), an
// optional MODIFY part, then any number of LOAD_SET blocks, each with its
// title card, its time curve, optional GRAVITY and CENTRIFUGAL cards, point,
// edge, surface and follower loads and temperatures, closed by END_SET.
#include "loads/loadpl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/edge_surface.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "loads/wrtfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

void loa_out(const std::string& s) { wline(lispa0::lures, s); }

// A label read with keyword LOAD_SET (a number n gives LOADn), cut to 30
// characters without trailing blanks.
std::string loa_label(std::string_view texts) {
  // The cut comes before the trim, so a blank that the cut leaves at the end of the 30 characters
  // is removed too. The same form of label is what srch_loas, the curve table and esets_db are
  // given.
  const std::string n = c_input::get_name("LOADSE", {.texts = texts, .stype = "LOAD"});
  return std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), loa_db::lbllen))));
}


// Removes the named sets until END_DELETE. An unknown label is reported in the listing and passed
// over without stopping the run. The counters are lowered while the record still exists, because
// they depend on its fields; the later calls work from lbl, a copy of its own that does not depend
// on the record.
void delete_sets(int& nload) {
  loa_out(" Deleting load sets ");
  for (;;) {
    c_input::listen("RDLOAD");
    if (c_input::exists("ENDDEL")) return;
    const std::string lbl = loa_label("!LOAD SET LABEL TO DELETE .........");
    loa_db::loa_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    loa_db::srch_loas(loa_db::headls, anter, posic, lbl, found);
    if (!found) {
      loa_out(" Load set " + lbl + " does not exist");
      continue;
    }
    --nload;
    // The same test as the one that raises ifloa in new_set, so the count stays balanced. A set
    // that meets both conditions counts once.
    if (posic->numfl > 0 || posic->fltype == "HYDROF") --loa_db::ifloa;
    if (posic->icent != 0) --loa_db::icloa;
    loa_db::del_loas(loa_db::headls, loa_db::taills, anter, posic);
    // The set's curve is stored under the set label, so it goes with the set, as does the name
    // registered as kind 7 by new_set.
    curv_db::del_cur(lbl);
    esets_db::delete_name(lbl, 7);
    loa_out("RDLOAD: Info: Load set " + lbl + " was deleted");
  }
}

// Replaces the factor and the time curve of existing sets; their loads and geometry stay as read.
// The old curve is deleted before rdcurv reads its successor under the same label, by which loaini
// finds it.
void modify_sets() {
  loa_out(" Modifying applied loads curves ");
  for (;;) {
    c_input::listen("RDLOAD");
    if (c_input::exists("ENDMOD")) return;
    const std::string lbl = loa_label("!APPLIED LOAD SET .................");
    loa_db::loa_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    loa_db::srch_loas(loa_db::headls, anter, posic, lbl, found);
    if (!found) {
      loa_out(" ERROR! Applied LOADS Set name" + lbl + " does not exist");
      continue;
    }
    curv_db::del_cur(lbl);
    // The fallback is 1.0 and not the factor in force: a set with factor 2.5 modified without
    // FACTOR goes on with 1.0.
    posic->factor = c_input::getrea("FACTOR", 1.0, " SCALE FACTOR OF FOR THIS SET .....");
    rdcurv("FORCE", lbl);
  }
}

// Without a GRAVITY card the card is handed on to the next reader, and the function relies on the
// IGRAV default of 0 to leave the set without gravity.
void read_gravity(loa_db::loa_set& s, int ndime) {
  c_input::listen("RDLOAD");
  if (!c_input::exists("GRAVIT")) c_input::backs = true;
  loa_out("");
  loa_out("");
  s.igrav = c_input::getint("IGRAV", 0, " Gravitational load code ..........");
  if (s.igrav == 0) return;
  s.gravy = c_input::getrea("GCON", 9.81, " GRAVitational Constant ...........");
  s.gvect = {};
  s.gvect[0] = c_input::getrea("GVECTX", 0.0, " Grav. VECTor X component..........");
  // The default direction is (0, -1) in 2-D and (0, 0, -1) in 3-D. The defaults act by component:
  // GVECTX 1 alone in 3-D gives (1, 0, -1), a slanted direction, so a pure X direction also needs
  // GVECTZ 0.
  s.gvect[1] = c_input::getrea("GVECTY", ndime == 2 ? -1.0 : 0.0, " Grav. VECTor Y component..........");
  if (ndime == 3) s.gvect[2] = c_input::getrea("GVECTZ", -1.0, " Grav. VECTor Z component..........");
  double modul = 0.0;
  // The gravity loads in loaini multiply GCON by this vector, so GCON is the acceleration only for
  // a vector of length 1. A null vector has no direction and stops the run.
  vecuni(ndime, s.gvect.data(), modul);
  if (modul == 0.0) runend("RDLOAD:GRAVITATIONAL DIREC. IS NULL");
}

void read_centrifugal(loa_db::loa_set& s, int ndime) {
  c_input::listen("RDLOAD");
  if (!c_input::exists("CENTRI")) c_input::backs = true;
  loa_out("");
  loa_out("");
  s.icent = c_input::getint("ICENT", 0, " Centrifugal load activation code ......");
  if (s.icent == 0) return;
  const int nsteps = c_input::getint("NSTEPS", 1000, " Centrifugal recalculation steps........");
  const double rpm = c_input::getrea("RPM", 0.0, " RPM angular velocity (rpm)........");
  // RPM serves as the default of ANGVEL, which wins when both are given. The factor turns rpm into
  // rad/s: 3000 rpm gives 314.16.
  s.angvel = c_input::getrea("ANGVEL", rpm * 0.10472, " ANGular VELocity (rad/s)..........");
  s.apoin = {};
  s.bpoin = {};
  s.apoin[0] = c_input::getrea("APOINX", 0.0, " A point X component...............");
  s.bpoin[0] = c_input::getrea("BPOINX", 1.0, " B point X component...............");
  s.apoin[1] = c_input::getrea("APOINY", 0.0, " A point Y component...............");
  s.bpoin[1] = c_input::getrea("BPOINY", 0.0, " B point Y component...............");
  if (ndime == 3) {
    s.apoin[2] = c_input::getrea("APOINZ", 0.0, " A point Z component...............");
    s.bpoin[2] = c_input::getrea("BPOINZ", 0.0, " B point Z component...............");
  }
  // From here on icent holds the number of recalculation steps instead of the activation code;
  // loadce applies the load when it is positive.
  s.icent = nsteps;
  if (s.angvel == 0.0) runend("RDLOAD: ANGULAR VELOCITY MUST NOT BE NULL.");
  double axis[3] = {};
  for (int i = 0; i < ndime; ++i) axis[i] = s.bpoin[i] - s.apoin[i];
  // With A and B at the same point loadce would find a zero direction towards the axis for every
  // node and skip them all, so the load would vanish without a message.
  if (vmodul(ndime, axis) == 0.0) runend("RDLOAD: CENTRIFUGAL AXIS NOT WELL DEFINED.");
  ++loa_db::icloa;
}

void point_heading(int ndime) {
  loa_out(" Nodes with concentrated forces ");
  std::string h = fmt::A("node", 10);
  const char* two[] = {"px", "py", "mz"};
  const char* three[] = {"px", "py", "pz", "mx", "my", "mz"};
  if (ndime == 2)
    for (const char* c : two) h += fmt::A(c, 10);
  else
    for (const char* c : three) h += fmt::A(c, 10);
  loa_out(h);
}

void read_point_loads(loa_db::loa_set& s, int iwrit, int ndime, int ndofn) {
  c_input::listen("RDLOAD");
  if (!c_input::exists("POINTL")) {
    c_input::backs = true;
    return;
  }
  if (iwrit == 1) point_heading(ndime);
  // The same bound as in point_loads of loaini, which reads back the components stored here.
  const int m = std::min(ndofn, 6);
  for (;;) {
    c_input::listen("RDLOAD");
    if (c_input::closes_block("ENDPOI", "RDLOAD", c_input::card_named("NODE"))) return;
    c_input::numbers_only("RDLOAD", c_input::card_named("NODE"), 0, lispa0::maxpos);
    auto p = std::make_unique<loa_db::loa_nod>();
    p->node = loa_db::card_int(lispa0::param(1), "RDLOAD: LABEL OUT OF RANGE");
    card_node(p->node, "RDLOAD", "POINT LOAD");
    // Kept for loaini, which names this line when the load acts on a degree of freedom the node
    // lacks.
    p->line = c_input::card_line();
    // Parameter 1 is the node, so component j stands at j + 1: the card "12 0 -5 0" gives node 12
    // the forces 0, -5, 0. Two cards for one node add up, since loaini sums them.
    for (int j = 1; j <= m; ++j) p->forc[j - 1] = lispa0::param(j + 1);
    if (iwrit == 1) {
      std::string l = fmt::X(5) + fmt::I(p->node, 5);
      for (int j = 0; j < m; ++j) l += fmt::E(p->forc[j], 10, 3);
      loa_out(l);
    }
    // The move leaves p empty, so the echo has to come before it.
    loa_db::add_rec(std::move(p), s.headn, s.tailn);
    ++s.iplod;
  }
}

// Reads temperatures by element set (ELSET), or else by element or by node. The element-set form
// returns at its END card, so one block holds one form.
void read_temperatures(loa_db::loa_set& s, int iwrit) {
  c_input::listen("RDLOAD");
  if (!c_input::exists("THERMA")) c_input::backs = true;
  if (c_input::exists("ELSET")) {
    if (iwrit == 1) {
      loa_out(" Elements sets with defined temperatures ");
      loa_out(fmt::A("set name", 30) + fmt::A("temperature", 20));
    }
    for (;;) {
      c_input::listen("RDLOAD");
      if (c_input::exists("ENDTHE")) return;
      auto t = std::make_unique<loa_db::loa_tms>();
      bool found = false;
      const std::string n = c_input::get_name(
          "ELSNAM", {.founds = &found, .texts = " Element set with temper definition ....", .stype = "ESET"});
      t->setna = std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), loa_db::lbllen))));
      // The face temperatures come in pairs: one alone left the other 0.
      if (c_input::exists("TOPTEM") != c_input::exists("BOTTOM"))
        runend("RDLOAD: ELEMENT SET " + t->setna + ": " +
               (c_input::exists("TOPTEM") ? "TOPTEM WITHOUT BOTTOM" : "BOTTOM WITHOUT TOPTEM") +
               ": THE TWO FACE TEMPERATURES GO TOGETHER");
      // The check above has made sure that the face temperatures come as a pair. A single value
      // TEMPER goes to both faces.
      if (lispa0::nnpar >= 2) {
        t->tempe[0] = c_input::getrea("TOPTEM", 0.0, " Top temperature for elem set ..........");
        t->tempe[1] = c_input::getrea("BOTTOM", 0.0, " Bottom temperature for elem set .......");
      } else {
        t->tempe[0] = t->tempe[1] = c_input::getrea("TEMPER", 0.0, " Temperature for elem set ..............");
      }
      if (iwrit == 1) loa_out(fmt::A(t->setna, 30) + fmt::E(t->tempe[0], 10, 3) + fmt::E(t->tempe[1], 10, 3));
      loa_db::add_rec(std::move(t), s.headv, s.tailv);
      // loaini sizes its tables with this count and fills them by walking the list, so the count
      // must equal the number of records.
      ++s.tmsld;
    }
  }
  const bool elements = c_input::exists("ELEMEN");
  if (!elements && !c_input::exists("NODES")) return;
  // One code for the whole set: 1 makes loaini treat the labels as elements, 2 as nodes.
  s.entty = elements ? 1 : 2;
  if (iwrit == 1) {
    loa_out(elements ? " Elements with defined temperatures " : " Nodes with defined temperatures ");
    loa_out(fmt::A(elements ? "element" : "node", 10) + fmt::A("temperature", 20));
  }
  for (;;) {
    c_input::listen("RDLOAD");
    if (c_input::closes_block("ENDTHE", "RDLOAD", c_input::card_named("NODE"))) return;
    if (c_input::exists("SET")) runend("RDLOAD: \"SET\" READ NOT IMPLEMENTED YET");
    c_input::numbers_only("RDLOAD", c_input::card_named("NODE"), 0, lispa0::maxpos);
    auto t = std::make_unique<loa_db::loa_tmp>();
    t->label = loa_db::card_int(lispa0::param(1), "RDLOAD: LABEL OUT OF RANGE");
    // One value serves both faces, a third parameter replaces the second face: "7 20" gives 20 and
    // 20, "7 20 35" gives 20 and 35.
    t->tempe[0] = t->tempe[1] = lispa0::param(2);
    if (lispa0::nnpar >= 3) t->tempe[1] = lispa0::param(3);
    if (iwrit == 1) loa_out(fmt::I(t->label, 10) + fmt::E(t->tempe[0], 10, 3) + fmt::E(t->tempe[1], 10, 3));
    loa_db::add_rec(std::move(t), s.headt, s.tailt);
    ++s.tmlod;
  }
}

// Builds the set apart from the list and links it in after END_SET. The readers run in a fixed
// order and hand on a card that is not theirs, so a block out of its place is met by a later
// reader that does not know it and ends at the END_SET check.
void new_set(int iwrit, int ndime, int ndofn, int& nload) {
  loa_out("");
  loa_out("");
  const std::string lbl = loa_label("!LOAD SEt label ...................");
  const double factor = c_input::getrea("FACTOR", 1.0, " SCALE FACTOR OF FOR THIS SET .....");
  loa_db::loa_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  loa_db::srch_loas(loa_db::headls, anter, posic, lbl, found);
  if (found) runend("RDLOAD: LOAD Set using this name already");
  std::unique_ptr<loa_db::loa_set> s = loa_db::new_loas();
  s->lbl = lbl;
  s->factor = factor;
  esets_db::add_name(lbl, 7);

  c_input::listen("RDLOAD");  // the title of the load case, whatever it holds
  loa_out("======== Reference Load Set No. " + lbl + "  ========");
  loa_out("");
  loa_out("Load Case  -" + std::string(trim(lispa0::card)));
  c_input::pass_over();  // free text
  rdcurv("FORCE", lbl);

  read_gravity(*s, ndime);
  read_centrifugal(*s, ndime);
  read_point_loads(*s, iwrit, ndime, ndofn);
  dedge0(s->nedge, ndime, iwrit, s->heade, s->taile);
  dsurf0(s->nsurf, ndime, iwrit, s->heads, s->tails);
  rdfoll(s->numfl, ndime, iwrit, s->fltype, s->flpar, s->headf, s->tailf, s->hydfl, lbl, s->fluid);
  if (s->fluid) runend("this version does not allow fluid coupling");
  read_temperatures(*s, iwrit);
  // Just a mark that temperatures exist; loaini resets itloa and puts in the position of the last
  // set that has any.
  if (s->tmlod > 0 || s->tmsld > 0) loa_db::itloa = 1;

  c_input::listen("RDLOAD");
  if (!c_input::exists("ENDSET")) runend("RDLOAD: END_SET CARD EXPECTED");
  // nload must follow the length of the list: loaini, loadfl and loadce stop at nload sets and use
  // a set's position as its index in loass.
  ++nload;
  if (s->numfl > 0 || s->fltype == "HYDROF") ++loa_db::ifloa;
  loa_db::add_loas(std::move(s), loa_db::headls, loa_db::taills);
}

}  // namespace

// Deletion comes first, so a label freed there can be used again by a LOAD_SET of the same block.
void rdload(int iwrit, int ndime, int ndofn, int& nload) {
  // With no sets a DELETE card is not recognised: it is handed on through MODIFY and LOAD_SET and
  // stops the run in loadpl, where END_LOAD_DATA is expected.
  if (nload >= 1) {
    c_input::listen("RDLOAD");
    if (c_input::exists("DELETE"))
      delete_sets(nload);
    else
      c_input::backs = true;
  }
  c_input::listen("RDLOAD");
  if (c_input::exists("MODIFY"))
    modify_sets();
  else
    c_input::backs = true;
  for (;;) {
    c_input::listen("RDLOAD");
    if (!c_input::exists("LOADSE")) {
      c_input::backs = true;
      break;
    }
    new_set(iwrit, ndime, ndofn, nload);
  }
  // ifloa also counts inherited sets, so this runs even when the block adds no follower load.
  if (loa_db::ifloa > 0) wrtfl0();
}

void loadpl() {
  c_input::listen("LOADPL");
  if (!c_input::exists("LOADDA")) {
    c_input::backs = true;
    if (ctrl_db::nload >= 1) loa_out("Load from the previous strategy used.");
    return;
  }
  loa_out("");
  loa_out("  L O A D   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y");
  loa_out("");
  rdload(outp_db::iwrit, ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::nload);
  // This gets the card that ended the LOAD_SET loop of rdload, handed back there through backs.
  c_input::listen("LOADPL");
  if (!c_input::exists("ENDLOA")) runend("LOADPL: END_LOAD_DATA CARD EXPECTED");
}

}  // namespace vosk
