// Internal forces of a QUAD4 set (task RESVPL): the step of every element's
// Gauss points (stress2d, strrub2d) and its nodal forces sum B^T sigma dV
// in the current configuration, with 2 x 2 points (resvp3) or one point and
// hourglass stabilisation (resvp3r). The elements add their forces to the
// residual one after another, in set order.
#include <algorithm>

#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

// The one-point rule: the element centre, weight 2 a direction; nodes 1 to
// 4 at (-1,-1), (1,-1), (1,1), (-1,1).
constexpr double centre_shape[4] = {0.25, 0.25, 0.25, 0.25};
constexpr double centre_deriv[8] = {-0.25, 0.25, 0.25, -0.25, -0.25, -0.25, 0.25, 0.25};
constexpr double centre_weigp[1] = {2.0};

// The section cache of a force loop: the section at the element's
// position, newmt when it differs from the last element's.
struct section_cache3 {
  int osec = -1;
  const mat_dba::section* sec = nullptr;
  bool rubber = false;
  bool newmt(int code) {
    const int isec = code % 1000;
    if (isec == osec) return false;
    sec = &section_at3(isec, "RESVP3");
    rubber = sec->mtbas->mtype == 12;
    osec = isec;
    return true;
  }
};

// elcod and eldis (2, 4) of element e: current positions and the step's
// increments.
void element_motion3(const rmat& coora, const rmat& coord, const imat& lnods, int e, double* elcod, double* eldis) {
  for (int n = 1; n <= 4; ++n) {
    const int node = lnods(n, e);
    for (int i = 1; i <= 2; ++i) {
      elcod[2 * n + i - 3] = coora(i, node);
      eldis[2 * n + i - 3] = coora(i, node) - coord(i, node);
    }
  }
}

// eload(8) += dvolu B^T (sxx, syy, sxy, szz) of one point; the hoop row
// N_k / r on x with cons1 = 1 (axisymmetry).
void point_force3(double* eload, const double* cartd, const double* shape, const double* s, double dvolu, double r,
                  double cons1) {
  for (int k = 0; k < 4; ++k) {
    const double bx = cartd[k], by = cartd[4 + k];
    eload[2 * k] += dvolu * (bx * s[0] + by * s[2] + cons1 * (shape[k] / r) * s[3]);
    eload[2 * k + 1] += dvolu * (by * s[1] + bx * s[2]);
  }
}

}  // namespace

bool hg_apart3(const mat_dba::mater& mat) {
  return mat.mtype == 12 || (mat.mtype == 3 && mat.matdef(8) == 4);
}

void hgacc3(ele03_set& set) {
  if (set.ngaus != 1) return;
  const int ne = std::max(set.nelem, 0);
  if (set.hgacc.allocated() && set.hgacc.size(2) == ne) return;
  set.hgacc.allocate(2, ne);
  set.hgacc.fill(0.0);
}

void resvp3(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, const double* weigp, const rmat& shape,
            const rarr3& deriv, const imat& lnods, const ivec& matno, int nelem, int ngaus, int ntype, int& istop,
            double dtime) {
  const int ng = ngaus * ngaus;
  const double cons1 = ntype == 3 ? 1.0 : 0.0;
  double elcod[8], eldis[8], gpcod[8], cartd[32] = {}, dvolu[4], eload[8];
  section_cache3 cache;
  stress3_consts mc;
  for (int e = 1; e <= nelem; ++e) {
    const bool newmt = cache.newmt(matno(e));
    const bool bbar = matno(e) < 1000 && ntype > 1;
    element_motion3(coora, coord, lnods, e, elcod, eldis);
    for (int g = 0; g < ng; ++g) {
      const double* sh = shape.ptr(1, g + 1);
      gpcod[2 * g] = gpcod[2 * g + 1] = 0.0;
      for (int k = 0; k < 4; ++k) {
        gpcod[2 * g] += elcod[2 * k] * sh[k];
        gpcod[2 * g + 1] += elcod[2 * k + 1] * sh[k];
      }
    }
    // A point the update did not reach (a failed Jacobian) adds nothing.
    std::fill(dvolu, dvolu + 4, 0.0);
    double* col = strsg.ptr(1, (e - 1) * ng + 1);
    if (cache.rubber)
      strrub2d(*cache.sec, newmt, ngaus, 4, ng, e, elcod, eldis, col, weigp, deriv.data(), istop, dtime, cartd, dvolu,
               gpcod, ntype, shape.data(), mc);
    else
      stress2d(*cache.sec, newmt, ngaus, 4, ng, e, elcod, eldis, col, weigp, deriv.data(), istop, dtime, cartd, dvolu,
               gpcod, ntype, bbar, shape.data(), mc);
    std::fill(eload, eload + 8, 0.0);
    for (int g = 0; g < ng; ++g)
      point_force3(eload, cartd + 8 * g, shape.ptr(1, g + 1), col + nstrsg * g, dvolu[g], gpcod[2 * g], cons1);
    for (int k = 1; k <= 4; ++k) {
      const int node = lnods(k, e);
      resid(1, node) += eload[2 * k - 2];
      resid(2, node) += eload[2 * k - 1];
    }
  }
}

void resvp3r(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, double stabs, const imat& lnods,
             const ivec& matno, int nelem, int ntype, int& istop, double dtime, rmat& hgacc) {
  static constexpr double h[4] = {1.0, -1.0, 1.0, -1.0};
  const double cons1 = ntype > 2 ? 1.0 : 0.0;
  double elcod[8], eldis[8], gpcod[2], cartd[8] = {}, dvolu[1], eload[8];
  section_cache3 cache;
  stress3_consts mc;
  double young = 0.0;
  bool apart = false;
  for (int e = 1; e <= nelem; ++e) {
    const bool newmt = cache.newmt(matno(e));
    if (newmt) {
      young = cache.sec->mtbas->prope(1);
      apart = hg_apart3(*cache.sec->mtbas);
    }
    const bool bbar = matno(e) < 1000 && ntype > 1;
    element_motion3(coora, coord, lnods, e, elcod, eldis);
    gpcod[0] = 0.25 * (elcod[0] + elcod[2] + elcod[4] + elcod[6]);
    gpcod[1] = 0.25 * (elcod[1] + elcod[3] + elcod[5] + elcod[7]);
    dvolu[0] = 0.0;
    double* col = strsg.ptr(1, e);
    if (cache.rubber)
      strrub2d(*cache.sec, newmt, 1, 4, 1, e, elcod, eldis, col, centre_weigp, centre_deriv, istop, dtime, cartd,
               dvolu, gpcod, ntype, centre_shape, mc);
    else
      stress2d(*cache.sec, newmt, 1, 4, 1, e, elcod, eldis, col, centre_weigp, centre_deriv, istop, dtime, cartd,
               dvolu, gpcod, ntype, bbar, centre_shape, mc);
    std::fill(eload, eload + 8, 0.0);
    point_force3(eload, cartd, centre_shape, col, dvolu[0], gpcod[0], cons1);

    // Hourglass: gamma = h less its linear part, resisted elastically by
    // the hourglass displacement accumulated over the analysis.
    double hx = 0.0, hy = 0.0;
    for (int k = 0; k < 4; ++k) {
      hx += h[k] * elcod[2 * k];
      hy += h[k] * elcod[2 * k + 1];
    }
    double gamma[4], sumd = 0.0;
    for (int k = 0; k < 4; ++k) {
      gamma[k] = h[k] - hx * cartd[k] - hy * cartd[4 + k];
      sumd += cartd[k] * cartd[k] + cartd[4 + k] * cartd[4 + k];
    }
    const double cq = stabs * young * dvolu[0] * sumd;
    double* fs = apart ? hgacc.ptr(1, e) : col + 11;
    double gx = 0.0, gy = 0.0;
    for (int k = 0; k < 4; ++k) {
      gx += gamma[k] * eldis[2 * k];
      gy += gamma[k] * eldis[2 * k + 1];
    }
    fs[0] += gx;
    fs[1] += gy;
    for (int k = 0; k < 4; ++k) {
      const int node = lnods(k + 1, e);
      resid(1, node) += eload[2 * k] + cq * gamma[k] * fs[0];
      resid(2, node) += eload[2 * k + 1] + cq * gamma[k] * fs[1];
    }
  }
}

}  // namespace vosk::ele03_db
