// rdvelr: the prescribed-velocity sets turned into prescribed rows of the
// code table and into the tables velor and lcvel, once per equation
// numbering, after the fixities have taken their rows.
#include <string>
#include <utility>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

constexpr int rdvelr_fixed_base = -10000000;  // code of row r: fixed_base - r

void rdvelr_out(const std::string& s) { wline(lispa0::lures, s); }

}  // namespace

void rdvelr(int nvelr, int ndime, int ndofn, int npoin, int iwrit, const ivec& label, imat& ifpre, int& nvfix,
            ivec& lcvel, rmat& velor) {
  (void)label;  // labels are translated through chnode, which reads npo_db::label
  lcvel.allocate(std::max(nvelr, 0) + 1);
  if (nvelr < 1) {
    velor.allocate(nvfix + 1, 1);
    return;
  }
  // The values each set gives its rows, in the order they are met; a row
  // named twice in one set keeps the later value when the table is filled.
  // Only the rows that a set touches are held, not every degree of freedom.
  std::vector<std::vector<std::pair<int, double>>> scratch(nvelr + 1);
  std::vector<double> factor(nvelr + 1, 0.0);
  const int m = std::min(ndofn, 6);

  int k = 0;
  for (const rve_db::rve_set* s = rve_db::headv.get(); s && k < nvelr; s = s->next.get()) {
    ++k;
    lcvel(k) = curv_db::getcun(s->lc);
    factor[k] = s->factor;
    if (iwrit == 1) {
      rdvelr_out("Curve scaling this velocity set ...." + fmt::I(lcvel(k), 10));
      rdvelr_out("Scaling factor ....................." + fmt::E(s->factor, 14, 7));
      rdvelr_out(s->dspflg == 0 ? "RIGID BODY VELOCITIES"
                         : (s->dspflg == 1 ? "RIGID BODY DISPLACEMENTS" : "RIGID BODY INCREMENTAL DISPLACEMENTS"));
      rve_db::echo_heading(ndime, ndofn, s->dspflg);
    }
    for (const rve_db::rve_nod* p = s->head.get(); p; p = p->next.get()) {
      const int n = chnode(p->node);
      if (n < 1 || n > npoin) continue;  // not a node of the mesh
      double applied[6] = {};
      for (int i = 1; i <= m; ++i) {
        const double x = p->v[i - 1];
        int& c = ifpre(i, n);
        applied[i - 1] = x;
        if (c < rdvelr_fixed_base) {
          // A row from a fixity or an earlier set: this set's value goes there.
          const int r = rdvelr_fixed_base - c;
          if (r > nvfix) runen3("RDVELR: PRESCRIBED ROW BEYOND THE ROWS NUMBERED");
          scratch[k].emplace_back(r, x);
        } else if (c < 0) {
          // A dependent degree of freedom cannot be prescribed.
          if (x != 0.0)
            rdvelr_out(" WARNING: imposed veloc" + fmt::E(x, 13, 4) + "on node" + fmt::I(p->node, 9) + " DOF" + fmt::I(i, 3) +
                " not possible");
          applied[i - 1] = 0.0;
        } else if ((c == 0 || c == 1) && x != 0.0) {
          ++nvfix;
          c = rdvelr_fixed_base - nvfix;
          scratch[k].emplace_back(nvfix, x);
        }
      }
      if (iwrit == 1) rve_db::echo_node(p->node, applied, m);
    }
  }

  velor.allocate(nvfix + 1, nvelr + 1);
  for (int j = 1; j <= nvelr; ++j) {
    for (const auto& [r, x] : scratch[j]) velor(r, j) = x;
    velor(nvfix + 1, j) = factor[j];
  }
}

}  // namespace vosk
