// rdrfd0: one RFNDEP block of tied nodes. Each card names a slave (SLAVE, or
// the first number) and its master: an element of an NBST (3-D) or BEAM2
// (2-D) set, by label (ELMSET with ELEMNT) or found from the slave's
// position (ELMSET, optionally restricted to the elements of node MNODE), or
// the master nodes themselves (MNODES, or the numbers after the slave).
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "beam2/ele11_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/rfdp_db.h"
#include "nbst/ele13_db.h"

namespace vosk {

namespace {

void rdrfd0_out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2(" error while writing data to the disk");
}

[[noreturn]] void invalid(const std::string& why) {
  rdrfd0_out(why);
  runend("Kinematic constraints: invalid data ");
}

int card_int(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDRFD0: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The number at position p of the card, 0 beyond the positions in use.
double number_at(int p) { return p >= 1 && p <= std::min(lispa0::nwopa, lispa0::maxpos) ? lispa0::param(p) : 0.0; }

}  // namespace

void rdrfd0(int iwrit, std::string& actio) {
  (void)actio;
  using namespace rfdp_db;
  rdrfd0_out("");
  rdrfd0_out("");
  rdrfd0_out("   Rotation free Slave/Master Data");
  rdrfd0_out("");
  if (nrfdp == 0 || !c_input::exists("ADD")) {
    ini_rfdp(rfd_head, rfd_tail);
    planar = c_input::exists("PLANAR");
  } else {
    rdrfd0_out("");
    rdrfd0_out("");
    rdrfd0_out("   Kept Slave/Master nodes Data from the previous strategy");
    rdrfd0_out("");
  }
  if (iwrit == 1) {
    rdrfd0_out("");
    rdrfd0_out("   Slave Node  Master Set  Element   Nodes");
  }

  const int ndime = ctrl_db::ndime;
  if (ndime != 2 && ndime != 3) runend("RDRFD0: tied nodes need a model of 2 or 3 dimensions");
  const int m = master_slots(ndime, planar);

  for (;;) {
    c_input::listen("RDRFD0");
    if (c_input::exists("ENDRFN")) break;
    auto rec = std::make_unique<rfdp_nod>();
    rec->rfpar.allocate(ndime);
    rec->lnods.allocate(m);
    ivec& lnods = rec->lnods;

    // The slave.
    int pos = 1;
    double v = 0.0;
    if (!c_input::exists("SLAVE", pos, v)) v = number_at(1);
    int label = card_int(v);
    if (label < 1) label = c_input::getint("SLAVE", 0, "!Number of a Slave node");
    const int sl = chnode(label);
    if (sl == 0) invalid(" Slave node not found " + std::to_string(label));

    if (c_input::exists("ELMSET")) {
      // A master element.
      std::string name = c_input::get_name("ELMSET", {.texts = "!-Master Element Set:", .stype = "ESET"});
      name = std::string(trim(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 30))));
      bool sfound = false, efound = false;
      int kelem = 0;
      int pe = 0;
      double ve = 0.0;
      if (c_input::exists("ELEMNT", pe, ve)) {
        kelem = card_int(ve);
        if (ndime == 3)
          ele13_db::point_ele13e(lnods, planar, kelem, name, sfound, efound);
        else
          ele11_db::point_ele11e(lnods, planar, kelem, name, sfound, efound);
      } else {
        int mnode = c_input::getint("MNODE", 0, " -Number of the Master node");
        if (mnode != 0) {
          const int mn = chnode(mnode);
          // An unknown master node would widen the search to the whole set.
          if (mn == 0) invalid(" Master node not found " + std::to_string(mnode));
          mnode = mn;
        }
        if (ndime == 3)
          ele13_db::search_ele13(lnods, name, mnode, sfound, efound, sl, npo_db::coord, planar);
        else
          ele11_db::search_ele11(lnods, name, mnode, sfound, efound, sl, npo_db::coord, planar);
        kelem = mnode;
      }
      if (!sfound) invalid(" Element set not found ");
      if (!efound) invalid(" Element not found in the set ");
      if (iwrit == 1) rdrfd0_out(fmt::I(label, 10) + "   " + name + fmt::I(kelem, 7));
    } else {
      // The master nodes: every corner of the master must be a node of the
      // mesh; a 3-D patch node may be 0 (a side without neighbour).
      int start = pos + 1;
      int pm = 0;
      if (c_input::exists("MNODES", pm)) start = pm;
      std::string line = fmt::I(label, 10) + fmt::X(20);
      for (int k = 1; k <= m; ++k) {
        const int lab = card_int(number_at(start + k - 1));
        const int n = lab != 0 ? chnode(lab) : 0;
        if (lab != 0 && n == 0) invalid(" Master node not found " + std::to_string(lab));
        const bool optional = ndime == 3 && !planar && k > 3;
        if (n == 0 && !optional) invalid(" Master node missing for slave node " + std::to_string(label));
        lnods(k) = n;
        line += fmt::I(lab, 6);
      }
      if (iwrit == 1) rdrfd0_out(line);
    }

    rec->slave = sl;
    add_rfdp(std::move(rec), rfd_head, rfd_tail);
  }
}

}  // namespace vosk
