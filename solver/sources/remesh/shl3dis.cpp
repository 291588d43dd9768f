// The marking of a refinement set. The tables are fetched from the element
// family anew at every marking, so they always describe the set being marked
// and its mesh as it is now, whichever set was marked before.
//
// Side j of a triangle joins corner j and corner (j mod 3) + 1. A child of an
// earlier two-way split has kind 0 on side 3 and names its partner there;
// the first child of a pair stands before the second, so a child's half side
// is side 2 when it is numbered below its partner and side 1 above.
#include "remesh/shl3dis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine_criteria.h"

namespace vosk {

namespace {

bool child(const imat& ldv2sd, int e) { return ldv2sd(3, e) == 0; }

// The half side of child e: side 1 when e is numbered above its partner.
int half_side(const imat& lside, int e) { return e > lside(3, e) ? 1 : 2; }

void mark(lvec& refele, int e, bool& added) {
  refele(e) = true;
  added = true;
}

// The tables handed over by the family must fit the set and the node
// table: every index the marking follows is checked once here.
void check_tables(std::string_view refset, int nelem, const imat& lnods, const imat& lside, const imat& ldv2sd) {
  bool fits = lnods.allocated() && lside.allocated() && ldv2sd.allocated() && lnods.size(1) == 3 &&
              lside.size(1) == 3 && ldv2sd.size(1) == 3 && lnods.size(2) >= nelem && lside.size(2) >= nelem &&
              ldv2sd.size(2) >= nelem;
  for (int e = 1; fits && e <= nelem; ++e)
    for (int j = 1; j <= 3; ++j) {
      const int q = lnods(j, e), n = lside(j, e), k = ldv2sd(j, e);
      if (q < 1 || q > ctrl_db::npoin || n < 0 || n > nelem || k < 0 || k > 2) fits = false;
    }
  for (int e = 1; fits && e <= nelem; ++e)
    if (child(ldv2sd, e) && lside(3, e) == 0) fits = false;  // a child always has its partner
  if (!fits)
    runen3("SHL3DIS: THE CORNER OR SIDE TABLES OF SET " + std::string(refset) + " DO NOT FIT ITS ELEMENTS");
}

}  // namespace

int shl3_count(int nelem, const imat& lside, const imat& ldv2sd, const lvec& refele, const lvec& refelb) {
  int count = nelem;
  for (int e = 1; e <= nelem; ++e) {
    if (child(ldv2sd, e)) {
      if (refele(e)) ++count;
      if (refelb(e)) ++count;
    } else if (refele(e)) {
      count += 3;
    } else {
      int marked = 0;
      for (int j = 1; j <= 3; ++j)
        if (lside(j, e) != 0 && refele(lside(j, e))) ++marked;
      if (marked == 1) ++count;
    }
  }
  return count;
}

int shl3_all(int nelem, const imat& lside, const imat& ldv2sd, lvec& refele, lvec& refelb) {
  for (int e = 1; e <= nelem; ++e) {
    refele(e) = true;
    refelb(e) = child(ldv2sd, e) && lside(half_side(lside, e), e) != 0;
  }
  return shl3_count(nelem, lside, ldv2sd, refele, refelb);
}

int shl3_closure(int nelem, const imat& lside, const imat& ldv2sd, int newele, lvec& refele, lvec& refelb) {
  if (newele == 0) return nelem;
  // Each pass but the last adds a mark, so at most nelem + 1 passes.
  bool added = true;
  while (added) {
    added = false;
    // The partners of marked children.
    for (int e = 1; e <= nelem; ++e)
      if (refele(e) && child(ldv2sd, e)) refele(lside(3, e)) = true;
    // The neighbours; a mark made here is seen by the triangles after it.
    for (int e = 1; e <= nelem; ++e) {
      const bool is_child = child(ldv2sd, e);
      if (refele(e)) {
        if (is_child) {
          const int n = lside(half_side(lside, e), e);
          if (n != 0 && refele(n)) refelb(e) = true;
        }
        continue;
      }
      int marked = 0;
      for (int j = 1; j <= 3; ++j) {
        const int n = lside(j, e);
        if (n == 0 || !refele(n)) continue;
        if (!is_child) {
          ++marked;
        } else if (j == 3 || ldv2sd(j, e) != 2) {
          mark(refele, e, added);  // the partner, or an ordinary side
        } else if (j == half_side(lside, e)) {
          mark(refele, e, added);
          refelb(e) = true;
        }
        // a half side that is not the child's own: the neighbour's division
        // splits the other child of the parent
      }
      if (!is_child && marked >= 2) mark(refele, e, added);
    }
  }
  return shl3_count(nelem, lside, ldv2sd, refele, refelb);
}

int shl3_bounded(int nelem, const imat& lside, const imat& ldv2sd, const rvec& area, double msize, lvec& refele,
                 lvec& refelb, const rmat* slen, double minlen) {
  int newele = 0;
  for (int e = 1; e <= nelem; ++e)
    if (refele(e)) ++newele;
  const bool lengths = slen && slen->allocated() && minlen > 0.0;
  if (!(msize > 0.0) && !lengths) return shl3_closure(nelem, lside, ldv2sd, newele, refele, refelb);
  // The sides the division would make, against the shortest side allowed:
  // a plain triangle divided into four halves its sides; a child pair
  // divided into its parent's four halves the child's ordinary sides and
  // keeps its half sides; a flagged child halves its half side once more; a
  // plain triangle halved across side j halves that side and gains the
  // median to it.
  auto side = [&](int j, int e) { return lengths ? (*slen)(j, e) : 0.0; };
  auto short_side = [&](double l) { return lengths && l < minlen; };
  auto too_small_to_divide = [&](int e) {
    if (child(ldv2sd, e)) {
      if (area(e) < 2.0 * msize) return true;
      for (int j = 1; j <= 2; ++j)
        if (short_side(ldv2sd(j, e) == 2 ? side(j, e) : 0.5 * side(j, e))) return true;
      return false;
    }
    if (area(e) < 4.0 * msize) return true;
    for (int j = 1; j <= 3; ++j)
      if (short_side(0.5 * side(j, e))) return true;
    return false;
  };
  auto too_small_to_halve = [&](int e, int j) {
    if (area(e) < 2.0 * msize) return true;
    if (!lengths) return false;
    const double c = side(j, e), a = side(j % 3 + 1, e), b = side((j + 1) % 3 + 1, e);
    const double median = 0.5 * std::sqrt(std::max(0.0, 2.0 * a * a + 2.0 * b * b - c * c));
    return short_side(0.5 * c) || short_side(median);
  };
  auto flag_too_small = [&](int e) {
    if (area(e) < 4.0 * msize) return true;
    return short_side(0.5 * side(half_side(lside, e), e));
  };
  // Barred: a triangle the division may not touch. At first those too small
  // to be divided; then those whose division would make the closure pass
  // the limit.
  const lvec wanted = refele;
  lvec barred(nelem);
  for (int e = 1; e <= nelem; ++e) barred(e) = too_small_to_divide(e);
  for (;;) {
    newele = 0;
    for (int e = 1; e <= nelem; ++e) {
      refele(e) = wanted(e) && !barred(e);
      refelb(e) = false;
      if (refele(e)) ++newele;
    }
    const int count = shl3_closure(nelem, lside, ldv2sd, newele, refele, refelb);
    // Judged on the bars of this pass: a triangle barred here does not bar
    // its own neighbours before the closure is made again. Each pass of
    // this loop bars at least one more triangle, so it ends.
    bool more = false;
    lvec newbar(nelem);
    auto bar = [&](int n) {
      if (n != 0 && refele(n) && !barred(n)) {
        newbar(n) = true;
        more = true;
      }
    };
    for (int e = 1; e <= nelem; ++e) {
      const bool is_child = child(ldv2sd, e);
      if (refele(e) && barred(e)) {
        // Marked by the closure below the limit: its marked neighbours go
        // unmarked (a marked group always holds a triangle not barred next
        // to a barred one, so something is barred here).
        for (int j = 1; j <= 3; ++j) bar(lside(j, e));
      } else if (refele(e) && is_child && refelb(e) && flag_too_small(e)) {
        // A flagged child splits its parent's corner once more.
        bar(lside(half_side(lside, e), e));
      } else if (!refele(e) && !is_child) {
        // An unmarked plain triangle is halved across its first side whose
        // neighbour is marked, unless that side is a half side.
        for (int j = 1; j <= 3; ++j) {
          const int n = lside(j, e);
          if (n == 0 || !refele(n) || ldv2sd(j, e) == 2) continue;
          if (too_small_to_halve(e, j)) bar(n);
          break;
        }
      }
    }
    if (!more) return count;
    for (int e = 1; e <= nelem; ++e) barred(e) = barred(e) || newbar(e);
  }
}

void shl3dis(std::string_view refset, int criter, double maxerr, bool& actref, const ivec* erfcrt, int iset) {
  using namespace meshmo_db;
  actref = false;
  int nelem = 0, newele = 0;
  double msize = 0.0;
  elemnt(etask::SNELEM, {.name = refset, .igrav = &nelem});
  fnelem = nelem;
  if (nelem <= 0) return;

  // Fetched anew: tables left by an earlier marking may describe another
  // set or the mesh before a later strategy changed it.
  lnods.deallocate();
  ldv2sd.deallocate();
  lside.deallocate();
  imat* table = &lnods;
  elemnt(etask::SLNODS, {.name = refset, .lnod = &table});
  table = &ldv2sd;
  elemnt(etask::SDV2SD, {.name = refset, .lnod = &table});
  table = &lside;
  elemnt(etask::SLSIDE, {.name = refset, .lnod = &table});
  check_tables(refset, nelem, lnods, lside, ldv2sd);
  refele.allocate(nelem);
  refelb.allocate(nelem);

  // The stop on a degenerate triangle and the label base of new nodes.
  double first = 0.0;
  cminsz(nelem, lnods, npo_db::coora, f_min_size(iset), f_max_eref(iset), first);
  // The size limit: MINSIZ's area, and LEVMAX levels below the smallest
  // triangle the set had when it was first marked, whichever is larger.
  // LEVMAX counts from the set's first mesh, so that marking after marking
  // cannot take the mesh deeper than LEVMAX levels. The limit lies half a
  // level (a factor of 2 in area) below the last level, so that triangles
  // of that level which came out a little smaller than a quarter of their
  // parent (new nodes off the chords) are still divided, and those of the
  // next level, a quarter of that, are not.
  rvec area;
  tri_areas(nelem, lnods, npo_db::coora, area);
  // MINSIZ is also the shortest side the division may make: on stretched
  // triangles the area alone would let sides fall well below it.
  const double minlen = std::sqrt(f_min_size(iset)) * 1.519671371303185;
  rmat slen(3, nelem);
  for (int e = 1; e <= nelem; ++e)
    for (int j = 1; j <= 3; ++j) {
      const int a = lnods(j, e), b = lnods(j % 3 + 1, e);
      double l2 = 0.0;
      for (int d = 1; d <= 3; ++d) {
        const double t = npo_db::coora(d, b) - npo_db::coora(d, a);
        l2 += t * t;
      }
      slen(j, e) = std::sqrt(l2);
    }
  if (f_max_eref(iset) >= 1) {
    if (!(f_lev_area(iset) > 0.0)) {
      double amin = std::numeric_limits<double>::max();
      for (int e = 1; e <= nelem; ++e) amin = std::min(amin, area(e));
      f_lev_area(iset) = amin;
    }
    msize = 0.5 * f_lev_area(iset) / std::pow(4.0, f_max_eref(iset));
  }
  msize = std::max(msize, f_min_size(iset));
  const int npoin = ctrl_db::npoin;
  const bool resfac = f_reset(iset);
  switch (criter) {
    case 0:
      if (!erfcrt || erfcrt->size() < nelem)
        runen3("SHL3DIS: NO CODE PER TRIANGLE FOR THE MARKING OF SET " + std::string(refset));
      mrcrt0(nelem, *erfcrt, newele, refele);
      fnelem = shl3_bounded(nelem, lside, ldv2sd, area, msize, refele, refelb, &slen, minlen);
      break;
    case 1:
      if (msize > 0.0 || minlen > 0.0) {
        for (int e = 1; e <= nelem; ++e) refele(e) = true;
        fnelem = shl3_bounded(nelem, lside, ldv2sd, area, msize, refele, refelb, &slen, minlen);
      } else {
        fnelem = shl3_all(nelem, lside, ldv2sd, refele, refelb);
      }
      break;
    case 2:
      mrcrt2(nelem, npoin, maxerr, msize, resfac, lnods, lside, ldv2sd, npo_db::coora, npo_db::coord, newele, refele);
      fnelem = shl3_bounded(nelem, lside, ldv2sd, area, msize, refele, refelb, &slen, minlen);
      break;
    case 3:
      mrcrt3(nelem, npoin, maxerr, msize, resfac, lnods, lside, ldv2sd, npo_db::coora, npo_db::coord, newele, refele);
      fnelem = shl3_bounded(nelem, lside, ldv2sd, area, msize, refele, refelb, &slen, minlen);
      break;
    default:
      runen3("SHL3DIS: UNKNOWN REFINEMENT CRITERION " + std::to_string(criter) + " FOR SET " + std::string(refset));
  }
  actref = fnelem != nelem;
}

}  // namespace vosk
