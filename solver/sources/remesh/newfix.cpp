/*
 * Brings the list of fixity records in ifx_db up to date with a new mesh, in two passes. First the
 * records of the nodes in nodset are taken out, then fixity cards are read up to ENDBOU and each
 * card with a nonzero code is appended as a new record. Removal comes first, so that a new record
 * bearing the label of a removed node is not taken out again. The count nifx is changed along with
 * the list in both passes.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/rnmesh.h"

namespace vosk {

namespace {

namespace mm = meshmo_db;

void out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2("");
}

int code_int(double v) {
  const double t = std::trunc(v);
  // The test is negated so that a NaN stops the run as well; a fraction is dropped, 2.9 giving 2.
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("NEWFIX: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// Label of new node m: maxnn + m, or in a remeshed zone the largest label
// that the node exchange paired with it (when there is one above 0).
int new_label(int m) {
  const int own = m + mm::maxnn;
  if (!mm::r_elm_zone || !mm::nodlb.allocated()) return own;
  int best = 0;
  bool any = false;
  for (int c = 1; c <= int(mm::nodlb.size(2)); ++c)
    if (mm::nodlb(1, c) == own) {
      best = any ? std::max(best, mm::nodlb(2, c)) : mm::nodlb(2, c);
      any = true;
    }
  return any && best >= 1 ? best : own;
}

}  // namespace

void newfix() {
  const bool list = outp_db::iwrit == 1;
  const int nd1 = ifx_db::nd1;
  if (list) {
    out("");
    out(" Deleted boundary Conditions for the following nodes");
    out("");
  }
  for (int i = 1; i <= mm::numpo; ++i) {
    ifx_db::ifx_nod *anter = nullptr, *posic = nullptr;
    bool found = false;
    ifx_db::srch_ifx(ifx_db::head, anter, posic, mm::nodset(i), found);
    if (!found) continue;
    --ifx_db::nifx;
    if (list) out(fmt::I(mm::nodset(i), 6));
    ifx_db::del_ifx(ifx_db::head, ifx_db::tail, anter, posic);
  }

  out("");
  out(" Added boundary Conditions");
  out("");
  if (list && ctrl_db::ndime == 2) out(""), out("     Node   XYA");
  if (list && ctrl_db::ndime == 3) out(""), out("     Node   XYZABG");

  c_input::listen("NEWFIX");  // heading of the section
  c_input::pass_over();
  for (;;) {
    c_input::listen("NEWFIX");
    if (c_input::exists("ENDBOU")) break;
    c_input::numbers_only("NEWFIX", "A FIXITY CARD", 1, lispa0::maxpos);
    bool any = false;
    for (int i = 2; i <= nd1 + 1; ++i) any = any || code_int(lispa0::param(i)) != 0;
    // A card whose codes are all 0 adds no record, and its node number is not compared with numpn
    // either.
    if (!any) continue;
    const int m = code_int(lispa0::param(1));
    if (m < 1 || m > mm::numpn)
      runend("NEWFIX: FIXITY OF NODE " + std::to_string(m) + ", OUTSIDE 1 TO " + std::to_string(mm::numpn) +
             " OF THE NEW MESH");
    std::unique_ptr<ifx_db::ifx_nod> rec;
    ifx_db::new_ifx(rec);
    rec->ifix(1) = new_label(m);
    std::string codes;
    for (int i = 2; i <= nd1 + 1; ++i) {
      rec->ifix(i) = code_int(lispa0::param(i));
      // Every code is stored, but the listing shows seven at most.
      if (i <= 8) codes += fmt::I(rec->ifix(i), 1);
    }
    // Listed before add_ifx, because the record's ownership is handed over there.
    if (list) out(fmt::I(rec->ifix(1), 9) + "   " + codes);
    ++ifx_db::nifx;
    ifx_db::add_ifx(std::move(rec), ifx_db::head, ifx_db::tail);
  }
}

}  // namespace vosk
