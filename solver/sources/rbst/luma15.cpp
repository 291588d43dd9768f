// Lumped masses of an RBST set (task LUMASS): each element's mass in thirds
// on its nodes, each bar's mass in halves on its end nodes; both totals go
// to the model's total and to the listing.
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

void luma15(const ele15_set& set, rmat& ymass, double& sumat) {
  double shell = 0.0, bars = 0.0;
  int matno = -1;
  double mpa = 0.0;  // mass per area
  for (const ele15& e : set.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      mpa = s.secty == 12 ? s.mtbas->prope(5) * s.rprop(1) : s.rprop(5) * s.rprop(1);
    }
    const double m = mpa * e.area1;
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e.lnods(i)) += m / 3.0;
    shell += m;
  }
  for (const auto& bp : set.bars) {
    const reinf& b = *bp;
    const rvec& r = mat_dba::psecs(b.secno).p->rprop;
    const double m = r(16) != 0.0 ? r(1) * r(15) / r(16) * b.l0 : 0.0;  // rho A = (E A) rho / E
    for (int i = 1; i <= 2; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, b.lnods(i)) += m / 2.0;
    bars += m;
  }
  sumat += shell + bars;
  for (const std::string& line : {std::string(), std::string(), "  total mass for shell element :" + fmt::E(shell, 15, 7),
                                  std::string(), std::string(), "  total mass for stiffners ... :" + fmt::E(bars, 15, 7)})
    if (fio::write_line(lispa0::lures, line) != 0) runen2("");
}

}  // namespace vosk::ele15_db
