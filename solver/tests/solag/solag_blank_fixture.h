// A SOLAG block of unit hexahedra with the blank surface of its top nodes,
// for the tests of the split marks and of the refinement loop.
#pragma once

#include <memory>
#include <vector>

#include "cont4/cont4_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag_fixture.h"

namespace vosk::testkit {

// The positions that carry a split mark.
inline std::vector<int> split_marks(const ele18_db::ele18_set& s) {
  std::vector<int> v;
  for (int p = 1; p <= s.nelem; ++p)
    if (s.pelems(p).p->split) v.push_back(p);
  return v;
}

// A block of nx x ny x nz unit hexahedra, reference length 1 and level 0:
// node (i, j, k) is 1 + i + j (nx + 1) + k (nx + 1)(ny + 1), element
// (a, b, c) at position 1 + a + b nx + c nx ny; its node table and face
// neighbours; and the blank surface of the top nodes, every node able,
// nothing marked.
struct split_block {
  int nx, ny, nz;
  ele18_db::ele18_set* set = nullptr;
  surf3_db* blank = nullptr;

  int node(int i, int j, int k) const { return 1 + i + j * (nx + 1) + k * (nx + 1) * (ny + 1); }
  int pos(int a, int b, int c) const { return 1 + a + b * nx + c * nx * ny; }
  ele18_db::ele18& at(int a, int b, int c) const { return *set->pelems(pos(a, b, c)).p; }

  split_block(int nx_, int ny_, int nz_) : nx(nx_), ny(ny_), nz(nz_) {
    std::vector<int> labels;
    std::vector<point3> x;
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          labels.push_back(node(i, j, k));
          x.push_back({double(i), double(j), double(k)});
        }
    solag_current_nodes(labels, x);
    std::vector<solag_elem> defs;
    for (int c = 0; c < nz; ++c)
      for (int b = 0; b < ny; ++b)
        for (int a = 0; a < nx; ++a) {
          solag_elem e{pos(a, b, c) + 100,
                       {node(a, b, c), node(a + 1, b, c), node(a + 1, b + 1, c), node(a, b + 1, c),
                        node(a, b, c + 1), node(a + 1, b, c + 1), node(a + 1, b + 1, c + 1), node(a, b + 1, c + 1)}};
          e.reflength = 1.0;
          defs.push_back(e);
        }
    set = &solag_positioned_set("BLANK", defs);
    ele18_db::computeinverseconnectivity18(*set);
    ele18_db::neigele18(*set);

    cont4_db::ini_srf3(cont4_db::shead, cont4_db::stail);
    auto s = std::make_unique<surf3_db>();
    s->sname = "BLANK";
    s->surfacetype = "BLANK";
    const int n = (nx + 1) * (ny + 1);
    s->ncnod = n;
    s->lcnod = ivec(n);
    s->nodesabletoberefined = ivec(n);
    s->ncnodabletoberefined = n;
    s->isabletoberefined = lvec(n);
    s->reflevel = ivec(n);
    s->reflengthcurrent = rvec(n);
    for (int j = 0, q = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        ++q;
        s->lcnod(q) = node(i, j, nz);
        s->nodesabletoberefined(q) = q;
        s->isabletoberefined(q) = true;
      }
    s->freshmarkingarrays();
    blank = s.get();
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  }

  // Marks the blank's node over (i, j) with the target length.
  void mark(int i, int j, double target, int level = 0) const {
    const int q = 1 + i + j * (nx + 1);
    blank->ismarkedtoberefined(q) = true;
    blank->reflengthtarget(q) = target;
    blank->reflevel(q) = level;
  }
  std::vector<int> split() const { return split_marks(*set); }
};

}  // namespace vosk::testkit
