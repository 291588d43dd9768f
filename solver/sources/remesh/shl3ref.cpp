// The split of a marked shell set and the refinement sequence of one set.
//
// Side k of a triangle joins corner k and corner nxn(k). A child pair of an
// earlier two-way split is (p, a, m), (m, b, p): both have the dividing line
// p-m as side 3 (kind 0), the first child stands before the second and the
// two are merged back into their parent (p, a, b) when they are divided.
#include "remesh/shl3ref.h"

#include <algorithm>
#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/rdcoor.h"
#include "remesh/fnod_fix.h"
#include "remesh/meshmo_db.h"
#include "remesh/rfnods.h"

namespace vosk {

namespace {

constexpr int shl3_nxn[4] = {0, 2, 3, 1};

// The running state of one split.
struct splitter {
  int npoin;
  imat& nodcre;
  ivec& nnodbd;
  imat& nwlnd;
  ivec& lindi;
  imat enwnd;
  int newnds = 0;
  int newel = 0;

  const imat& lnods = meshmo_db::lnods;
  const imat& lside = meshmo_db::lside;

  // The node on side k of triangle e: created here (rule of the lower
  // number: the neighbour finds it in its enwnd entry of the shared side) or
  // taken from the entry a neighbour processed earlier left.
  int side_node(int e, int k, bool create) {
    if (!create) {
      const int k0 = enwnd(k, e);
      if (k0 == 0)
        runen3("SHL3FND: THE MARKS OF TRIANGLE " + std::to_string(e) +
               " ASK FOR A SIDE NODE THAT NO NEIGHBOUR CREATED");
      return npoin + k0;
    }
    ++newnds;
    if (newnds > nodcre.ubound(2)) {
      nodcre.resize(2, span_t{0, 2 * nodcre.ubound(2) + 3});
      nnodbd.resize(nodcre.ubound(2));
    }
    const int a = lnods(k, e), b = lnods(shl3_nxn[k], e);
    nodcre(1, newnds) = std::min(a, b);
    nodcre(2, newnds) = std::max(a, b);
    const int j = lside(k, e);
    if (j == 0) {
      nnodbd(newnds) = 1;
    } else {
      for (int s = 1; s <= 3; ++s)
        if (lside(s, j) == e) {
          enwnd(s, j) = newnds;
          break;
        }
    }
    return npoin + newnds;
  }

  // Created by e when the side is free or e is the lower number.
  int shared_node(int e, int k) {
    const int j = lside(k, e);
    return side_node(e, k, j == 0 || e < j);
  }

  void row(int n1, int n2, int n3, int parent) {
    ++newel;
    if (newel > nwlnd.ubound(2)) {
      nwlnd.resize(3, 2 * newel);
      lindi.resize(2 * newel);
    }
    nwlnd(1, newel) = n1;
    nwlnd(2, newel) = n2;
    nwlnd(3, newel) = n3;
    lindi(newel) = parent;
  }

  void unmarked(int e) {
    const imat& ldv2sd = meshmo_db::ldv2sd;
    for (int k = 1; k <= 3; ++k) {
      const int j = lside(k, e);
      if (j == 0 || !meshmo_db::refele(j) || ldv2sd(k, e) == 2) continue;
      const int a = lnods(k, e), b = lnods(shl3_nxn[k], e), p = lnods(shl3_nxn[shl3_nxn[k]], e);
      const int m = side_node(e, k, e < j);
      row(p, a, m, e);
      row(m, b, p, e);
      return;
    }
    row(lnods(1, e), lnods(2, e), lnods(3, e), e);
  }

  void marked_plain(int e) {
    const int m1 = shared_node(e, 1), m2 = shared_node(e, 2), m3 = shared_node(e, 3);
    const int n1 = lnods(1, e), n2 = lnods(2, e), n3 = lnods(3, e);
    row(n1, m1, m3, e);
    row(m2, m3, m1, e);
    row(m1, n2, m2, e);
    row(m3, m2, n3, e);
  }

  // The first child e and its partner f as their parent (p, a, b) with the
  // existing midpoint m of a-b.
  void marked_pair(int e, int f) {
    const int n1 = lnods(1, e), n2 = lnods(2, e), n3 = lnods(2, f), m2 = lnods(1, f);
    const int m1 = shared_node(e, 1);
    const int m3 = shared_node(f, 2);
    const bool be = meshmo_db::refelb(e), bf = meshmo_db::refelb(f);
    const int ha = be ? side_node(e, 2, e < lside(2, e)) : 0;
    const int hb = bf ? side_node(f, 1, f < lside(1, f)) : 0;
    row(n1, m1, m3, e);
    row(m2, m3, m1, e);
    if (!be) {
      row(m1, n2, m2, e);
    }
    if (!be && !bf) row(m3, m2, n3, e);
    if (!be && bf) {
      row(m3, m2, hb, e);
      row(hb, n3, m3, e);
    }
    if (be && !bf) {
      row(m3, m2, n3, e);
      row(m1, n2, ha, e);
      row(ha, m2, m1, e);
    }
    if (be && bf) {
      row(m1, n2, ha, e);
      row(ha, m2, m1, e);
      row(m3, m2, hb, e);
      row(hb, n3, m3, e);
    }
  }
};

}  // namespace

void shl3fnd(int nelem, imat& nodcre, ivec& nnodbd, imat& nwlnd, ivec& lindi) {
  using namespace meshmo_db;
  nodcre(1, 0) = 0;
  nodcre(2, 0) = 0;
  nnodbd.fill(0);
  if (fnelem != nelem) {
    const int rows = std::max(fnelem, 1);
    lindi.allocate(rows);
    nwlnd.allocate(3, rows);
    splitter s{ctrl_db::npoin, nodcre, nnodbd, nwlnd, lindi, imat(3, nelem)};
    for (int e = 1; e <= nelem; ++e) {
      if (!refele(e)) {
        s.unmarked(e);
      } else if (ldv2sd(3, e) != 0) {
        s.marked_plain(e);
      } else {
        const int f = lside(3, e);
        if (e < f) s.marked_pair(e, f);
      }
    }
    nodcre(1, 0) = s.newnds;
    nodcre(2, 0) = s.newel;
  }
  refele.deallocate();
  refelb.deallocate();
}

void shl3ref(std::string_view refset) {
  using namespace meshmo_db;
  int nelem = 0;
  bool found = false;
  elemnt(etask::SNELEM, {.name = refset, .igrav = &nelem, .flag2 = &found});
  elemnt(etask::NODSET, {.name = refset, .flag2 = &found});

  const int npoin = ctrl_db::npoin;
  const int maxve = npoin + 3 * numpo;
  imat nodcre(2, span_t{0, maxve});
  ivec nnodbd(std::max(maxve, 1));
  imat nwlnd;
  ivec lindi;
  shl3fnd(nelem, nodcre, nnodbd, nwlnd, lindi);

  const int newnds = nodcre(1, 0);
  if (newnds != 0) {
    rmat cvdspd(3, newnds), cvdspc(3, newnds), cvdspa(3, newnds), cvdsps(3, newnds);
    dispcrv(npoin, nelem, lnods, lside, ldv2sd, nodcre, nwlnd, lindi, npo_db::coord, cvdspd);
    dispcrv(npoin, nelem, lnods, lside, ldv2sd, nodcre, nwlnd, lindi, npo_db::coorc, cvdspc);
    dispcrv(npoin, nelem, lnods, lside, ldv2sd, nodcre, nwlnd, lindi, npo_db::coora, cvdspa);
    dispcrv(npoin, nelem, lnods, lside, ldv2sd, nodcre, nwlnd, lindi, npo_db::coors, cvdsps);
    rfnods(maxve, refset, nodcre, cvdspd, cvdspc, cvdspa, cvdsps);
    newsid.allocate(2, newnds);
    for (int k = 1; k <= newnds; ++k)
      for (int j = 1; j <= 2; ++j) newsid(j, k) = nodcre(j, k);
    int newel = nodcre(2, 0);
    imat* table = &nwlnd;
    elemnt(etask::REFINE, {.name = refset, .igrav = &newel, .ivect = &lindi, .lnod = &table});
    nwlnd.deallocate();
    lindi.deallocate();
    fnod_fix(nodcre);
  }

  lnods.deallocate();
  ldv2sd.deallocate();
  lside.deallocate();

  // Every holder of node numbers follows the new table; labels that are
  // gone are dropped without a warning.
  ctrl_db::echo_chnode = false;
  relabel_databases();
  ctrl_db::echo_chnode = true;
  newsid.deallocate();
}

}  // namespace vosk
