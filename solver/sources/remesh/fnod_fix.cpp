// Fixities of the new nodes of a refinement.
#include "remesh/fnod_fix.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// New node k (internal number npoio + k) between nodes a and b, held in the
// global directions where hold is nonzero: in each such direction it takes
// the mean displacement of its ends, in every coordinate set, so that the
// curvature correction of its position does not move it along a held
// direction (a plane-strain strip stays plane).
void hold_between(int k, int a, int b, const int* hold, int nd1) {
  const int n = ctrl_db::npoio + k;
  const int nd = std::min(ctrl_db::ndime, nd1);
  const rmat& x0 = npo_db::coord;
  if (!x0.allocated() || n > x0.ubound(2) || a < 1 || b < 1 || a > x0.ubound(2) || b > x0.ubound(2)) return;
  for (rmat* c : {&npo_db::coora, &npo_db::coorc, &npo_db::coors}) {
    if (!c->allocated() || n > c->ubound(2)) continue;
    for (int d = 1; d <= nd && d <= c->size(1); ++d)
      if (hold[d - 1] != 0)
        (*c)(d, n) = x0(d, n) + 0.5 * (((*c)(d, a) - x0(d, a)) + ((*c)(d, b) - x0(d, b)));
  }
}

}  // namespace

void fnod_fix(const imat& nodcre) {
  const int nd1 = std::clamp(ifx_db::nd1, 0, 7);
  // The fixity records by label, found once for the whole pass.
  std::unordered_map<int, const ifx_db::ifx_nod*> by_label;
  for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get()) by_label.emplace(r->ifix_[0], r);

  auto codes_of = [&](int node, int* c) {
    std::fill(c, c + 7, 0);
    const int lab = node >= 1 && node <= npo_db::oldlb.size() ? npo_db::oldlb(node) : 0;
    const auto it = by_label.find(lab);
    if (it != by_label.end()) std::copy(it->second->ifix_ + 1, it->second->ifix_ + 1 + nd1, c);
  };

  std::vector<std::array<int, 8>> added;
  // Every new node, on a free side or an interior one: a hold that both
  // ends of a side share (a clamped edge, a plane-strain or symmetry hold
  // of the whole sheet) holds the node between them too.
  const int newnds = nodcre.ubound(2) >= 0 ? nodcre(1, 0) : 0;
  for (int k = 1; k <= newnds && k <= nodcre.ubound(2); ++k) {
    int c1[7], c2[7];
    codes_of(nodcre(1, k), c1);
    codes_of(nodcre(2, k), c2);
    std::array<int, 8> rec{};
    bool any = false;
    for (int d = 0; d < nd1; ++d)
      if (c1[d] != 0 && c2[d] != 0) {
        rec[std::size_t(d) + 1] = c1[d];
        any = true;
      }
    if (!any) continue;
    rec[0] = meshmo_db::maxnn + k;
    added.push_back(rec);
    if (ctrl_db::neulr == 0) hold_between(k, nodcre(1, k), nodcre(2, k), rec.data() + 1, nd1);
  }

  const int u = lispa0::lures;
  const bool iwrit = outp_db::iwrit == 1;
  wline(u, "");
  wline(u, " Added boundary Conditions");
  wline(u, "");
  if (iwrit) {
    wline(u, "");
    if (ctrl_db::ndime == 2) wline(u, "     Node   XYA");
    if (ctrl_db::ndime == 3) wline(u, "     Node   XYZABG");
  }
  ifx_db::nifx += int(added.size());
  for (const std::array<int, 8>& rec : added) {
    auto r = std::make_unique<ifx_db::ifx_nod>();
    std::copy(rec.begin(), rec.begin() + 1 + nd1, r->ifix_);
    if (iwrit) {
      std::string line = fmt::I(rec[0], 9) + "   ";
      for (int d = 1; d <= nd1; ++d) line += fmt::I(rec[std::size_t(d)], 1);
      wline(u, line);
    }
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
  }
}

}  // namespace vosk
