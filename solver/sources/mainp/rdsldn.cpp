// rdsldn: one SLIDING block. A pair is given by keywords (SLAVE, MASTER and
// the flags AUTOM, NOSLD, NOROT) or, when the card lacks SLAVE or MASTER, by
// numbers: slave, master, then AUTOM, NOSLD and NOROT, each set by a 1.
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
#include "mainp/nsld_db.h"

namespace vosk {

namespace {

void out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2(" error while writing data to the disk");
}

int card_int(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDSLDN: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

double number_at(int p) { return p >= 1 && p <= std::min(lispa0::nwopa, lispa0::maxpos) ? lispa0::param(p) : 0.0; }

}  // namespace

void rdsldn(int iwrit, std::string& actio) {
  using namespace nsld_db;
  out("");
  out("");
  out("   Slave/Master sliding Data");
  out("");

  std::unique_ptr<nsld_nod> head;
  nsld_nod* tail = nullptr;
  ini_sld(head, tail);
  if (actio != "NEW" && c_input::exists("ADD")) {
    out("");
    out("");
    out("   Kept Slave/Master sliding nodes Data from the previous strategy");
    out("");
    const int n = int(std::min<std::ptrdiff_t>({nnsld, nsldat.size(2), nsldfg.size(2)}));
    for (int i = 1; i <= n; ++i) {
      auto rec = std::make_unique<nsld_nod>();
      rec->slave = nsldat(1, i);
      rec->master = nsldat(2, i);
      rec->autom = nsldfg(1, i);
      rec->nosld = nsldfg(2, i);
      rec->norot = nsldfg(3, i);
      add_sld(std::move(rec), head, tail);
    }
    nnsld = n;
  } else {
    nnsld = 0;
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  nsldat.deallocate();
  nsldfg.deallocate();
  if (iwrit == 1) {
    out("");
    out("   Slave Node     Master Node  AUTOM  NO-SLD  NO-ROT");
  }

  for (;;) {
    c_input::listen("READP0");
    if (c_input::exists("ENDSLI")) break;
    auto rec = std::make_unique<nsld_nod>();
    int ps = 0, pm = 0;
    double vs = 0.0, vm = 0.0;
    if (c_input::exists("SLAVE", ps, vs) && c_input::exists("MASTER", pm, vm)) {
      rec->slave = card_int(vs);
      rec->master = card_int(vm);
      rec->autom = c_input::exists("AUTOM");
      rec->nosld = c_input::exists("NOSLD");
      rec->norot = c_input::exists("NOROT");
    } else {
      // slave, master and the three flags by position
      if (!c_input::exists("SLAVE") && !c_input::exists("MASTER"))
        c_input::numbers_only("RDSLDN", c_input::card_named("NODE"), 0, lispa0::maxpos);
      rec->slave = card_int(number_at(1));
      rec->master = card_int(number_at(2));
      rec->autom = number_at(3) == 1.0;
      rec->nosld = number_at(4) == 1.0;
      rec->norot = number_at(5) == 1.0;
    }
    if (rec->nosld && rec->norot) runend("Both NO-SLD & NO-ROT are not possible, use Dependant nodes instead");
    // Labels are positive: 0 (and a negative number) names no node.
    if (rec->slave < 1 || rec->master < 1) {
      out(" Invalid data for SLIDING node/s");
      runend("Kinematic constraints: invalid data ");
    }
    if (iwrit == 1)
      out(fmt::I(rec->slave, 10) + fmt::I(rec->master, 10) + fmt::L(rec->autom, 8) + fmt::L(rec->nosld, 8) +
          fmt::L(rec->norot, 8));
    add_sld(std::move(rec), head, tail);
    ++nnsld;
  }

  nsldat.allocate(2, nnsld);
  nsldfg.allocate(3, nnsld);
  store_sld(head);
}

}  // namespace vosk
