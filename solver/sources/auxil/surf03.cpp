#include "auxil/surf03.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mainp/surf_db.h"

namespace vosk {

namespace {

std::uint64_t edge_key(int a, int b) { return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b); }

}  // namespace

std::vector<int> boundary_chain(const imat& lnods, int nnode, int nelem, bool& missing_predecessor) {
  missing_predecessor = false;
  std::vector<int> chain;
  if (nnode < 1 || nelem < 1) return chain;

  // Sides are numbered k = (e - 1) * nnode + (j - 1), so increasing k is the
  // order elements and sides are visited in.
  const int nside = nnode * nelem;
  auto start = [&](int k) { return lnods(k % nnode + 1, k / nnode + 1); };
  auto end = [&](int k) { return lnods((k % nnode + 1) % nnode + 1, k / nnode + 1); };

  // Every side by its directed edge, in side order: the search for the side
  // that runs the opposite way is a lookup instead of a scan of the mesh.
  std::unordered_map<std::uint64_t, std::vector<int>> by_edge;
  by_edge.reserve(std::size_t(nside));
  for (int k = 0; k < nside; ++k) by_edge[edge_key(start(k), end(k))].push_back(k);

  // Side codes: 0 not yet seen, -1 collapsed or inner, b >= 1 boundary number.
  std::vector<int> code(std::size_t(nside), 0);
  std::vector<int> bside;  // boundary number - 1 -> side
  for (int k = 0; k < nside; ++k) {
    if (code[k] != 0) continue;
    const int a = start(k), b = end(k);
    if (a == b) {
      code[k] = -1;
      continue;
    }
    const int e = k / nnode;
    int twin = -1;
    auto it = by_edge.find(edge_key(b, a));
    if (it != by_edge.end())
      for (int q : it->second)
        if (q / nnode > e && code[q] == 0) {
          twin = q;
          break;
        }
    if (twin >= 0) {
      code[k] = -1;
      code[twin] = -1;
    } else {
      bside.push_back(k);
      code[k] = int(bside.size());
    }
  }
  const int nb = int(bside.size());

  // Predecessor of each boundary side: the first boundary side that ends where
  // it starts (0 when none).
  std::unordered_map<int, int> first_ending_at;
  first_ending_at.reserve(std::size_t(nb));
  for (int ib = 1; ib <= nb; ++ib) first_ending_at.try_emplace(end(bside[ib - 1]), ib);
  std::vector<int> pred(std::size_t(nb) + 1, 0);
  for (int ib = 1; ib <= nb; ++ib) {
    auto it = first_ending_at.find(start(bside[ib - 1]));
    pred[ib] = it == first_ending_at.end() ? 0 : it->second;
    if (pred[ib] == 0) missing_predecessor = true;
  }

  // Follow the chains backwards from boundary side 1; a chain that closes (or
  // breaks off) goes on with the first side not yet used.
  std::vector<char> used(std::size_t(nb) + 1, 0);
  chain.reserve(std::size_t(nb));
  int first_free = 1;
  int cur = 1;
  for (int n = 0; n < nb; ++n) {
    chain.push_back(bside[cur - 1]);
    used[cur] = 1;
    int next = pred[cur];
    if (next == 0 || used[next]) {
      while (first_free <= nb && used[first_free]) ++first_free;
      next = first_free;
    }
    cur = next;
  }
  return chain;
}

void surf03(const imat& lnods, int nnode, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& srf = *surf_db::surfa;
  surf_db::delete_seg(srf.head, srf.tail);
  srf.nelem = 0;
  bool broken = false;
  const std::vector<int> chain = boundary_chain(lnods, nnode, nelem, broken);
  for (int k : chain) {
    auto seg = surf_db::new_seg();
    seg->nodes(1) = lnods((k % nnode + 1) % nnode + 1, k / nnode + 1);
    seg->nodes(2) = lnods(k % nnode + 1, k / nnode + 1);
    surf_db::add_seg(std::move(seg), srf.head, srf.tail);
  }
  srf.nelem = int(chain.size());
}

}  // namespace vosk
