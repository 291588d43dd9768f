#include "mainp/cmp_slist.h"

#include <algorithm>
#include <array>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

void cmp_slist() {
  const int ndofn = ctrl_db::ndofn;
  const int nreql = outp_db::nreql;
  outp_db::res.allocate(ndofn, std::max(nreql, 0));
  const int nsdof = kinc_db::nsdof;
  if (nsdof == 0) return;

  outp_db::sl_chain.clear();
  const imat& ifpre = npo_db::ifpre;
  const ivec& npsdf = kinc_db::npsdf;
  const ivec& nesdf = kinc_db::nesdf;
  const int npoin = int(std::min<std::ptrdiff_t>(ctrl_db::npoin, ifpre.size(2)));
  const int nd = int(std::min<std::ptrdiff_t>(ndofn, ifpre.size(1)));
  const bool tables = npsdf.size() >= nsdof + 1;

  // The node and degree of freedom that hold code -k: the nodes are searched
  // cyclically from the node of the previous match of the same record, since
  // the slaves of one master usually sit on neighbouring nodes.
  const auto find_slave = [&](int k, int& start, int& node, int& dof) {
    for (int s = 0; s < npoin; ++s) {
      const int n = (start - 1 + s) % npoin + 1;
      for (int d = 1; d <= nd; ++d) {
        if (ifpre(d, n) == -k) {
          start = node = n;
          dof = d;
          return true;
        }
      }
    }
    return false;
  };

  std::vector<std::array<int, 3>> found;  // (dof, node, p) in the order found
  outp_db::sl_chain.reserve(std::size_t(std::max(nreql, 0)) * std::size_t(std::max(ndofn, 0)));
  for (int j = 1; j <= nreql; ++j) {
    const int req = j <= outp_db::nprql.size() ? outp_db::nprql(j) : 0;
    for (int v = 1; v <= ndofn; ++v) {
      outp_db::slave_list rec;
      found.clear();
      const int c = (req >= 1 && req <= npoin && v <= nd) ? ifpre(v, req) : 0;
      if (tables && (c > 0 || c < -10000000)) {
        int start = 1;
        for (int k = 1; k <= nsdof; ++k) {
          for (int p = npsdf(k); p < npsdf(k + 1); ++p) {
            if (p < 1 || p > nesdf.size() || nesdf(p) != c) continue;
            int node = 0, dof = 0;
            if (find_slave(k, start, node, dof)) found.push_back({dof, node, p});
          }
        }
      }
      rec.nvalues = int(found.size());
      if (rec.nvalues > 0) {
        rec.deps.allocate(3, rec.nvalues);
        for (int i = 1; i <= rec.nvalues; ++i)
          for (int r = 1; r <= 3; ++r) rec.deps(r, i) = found[std::size_t(i) - 1][std::size_t(r) - 1];
      }
      outp_db::sl_chain.push_back(std::move(rec));
    }
  }
}

}  // namespace vosk
