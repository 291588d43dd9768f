// A test driver of one plane-stress integration point of a type-1 (or type-4)
// material: it forms the arguments of stre14 from the material record as a
// shell element does (elastic constants prope(7:10), for type 4
// prope(10:13), hardening propp(1:4) with the code matdef(4), yield and
// potential coefficients from the Hill sets propp(16:21) and propp(22:27)
// (Hill 1979 and 1990: propp(16:21) and propp(20:23) as stored; Yoshida:
// propp(37:53)), the first curve for hardening by points)
// and drives the point in uniaxial tension along axis 1 or 2: the strain
// along the axis grows in equal steps and the lateral strain of each step is
// found so that the lateral stress vanishes.
//
// layer_driver does the same for one layer of a BST shell through stre11,
// whose update is incremental: the material as the type-2 reader leaves it
// (or with matdef(8) set directly where the reader never selects a
// submodel), the layer history carried from step to step, one cache and
// new-material flag for the whole path as the element loop keeps them.
//
// solid_point is one integration point of a QUAD4 or SOLID element: a section
// of the material and the state vector the element keeps, each step through
// stress_solid with the strain measure the element forms.
#pragma once

#include <cmath>
#include <vector>

#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"
#include "matdb/stre11.h"
#include "matdb/stre14.h"

namespace vosk::testkit {

struct point_state {
  double stress[3];   // (11, 22, 12)
  double varin[4];    // plastic strain (11, 22, 12), effective plastic strain
  double strain[3];   // total strain
  double vms;
  bool plastic;       // the step flowed plastically
};

class point_driver {
 public:
  explicit point_driver(const mat_dba::mater& m) : mat_(m) {
    // type 4 keeps its plane-stress constants after the thermal ones
    const int c1 = m.mtype == 4 ? 10 : 7;
    for (int k = 0; k < 4; ++k) cm_[k] = m.prope(c1 + k);
    for (int k = 0; k < 4; ++k) prop_[k] = m.propp(1 + k);
    prop_[4] = m.matdef(4);
    const rvec& p = m.propp;
    const double f = p(16), g = p(17), h = p(18), l = p(19), mm = p(20), n = p(21);
    const double d[6] = {g + h, -h, f + h, 2 * n, 2 * mm, 2 * l};
    const double b[4] = {p(23) + p(24), -p(24), p(22) + p(24), 2 * p(27)};
    for (int k = 0; k < 6; ++k) d_[k] = d[k];
    for (int k = 0; k < 4; ++k) b_[k] = b[k];
    // Hill 1979 and 1990 take their constants as the material stores them
    if (m.matdef(3) == 4 || m.matdef(3) == 5) {
      for (int k = 0; k < 6; ++k) d_[k] = p(16 + k);
      for (int k = 0; k < 4; ++k) b_[k] = p(20 + k);
    }
    if (p.size() >= 53) ycoef_ = &p(37);
    if (m.matdef(4) == 5 && m.chead) {
      curve_ = &m.chead->val;
      np_ = m.chead->np;
    }
  }

  // nsteps equal steps of the strain along `axis` (1 or 2) up to eps.
  std::vector<point_state> uniaxial(int axis, double eps, int nsteps) {
    std::vector<point_state> path;
    double varin[4] = {0, 0, 0, 0};
    const int lat = 3 - axis;
    double elat = 0;
    for (int step = 1; step <= nsteps; ++step) {
      const double ea = eps * step / nsteps;
      // Lateral stress as a function of the lateral strain, from the history
      // at the start of the step; bisection on a bracket around the last value.
      auto lateral = [&](double el, point_state& s) {
        for (int k = 0; k < 4; ++k) s.varin[k] = varin[k];
        s.strain[axis - 1] = ea;
        s.strain[lat - 1] = el;
        s.strain[2] = 0;
        s.stress[0] = s.stress[1] = s.stress[2] = 0;  // no transverse shear
        int ierr = 0;
        bool pflag = false;
        stre14(s.strain, s.stress, cm_, prop_, b_, d_, s.varin, ierr, 3, true, false,
               curve_, np_, s.vms, mat_.matdef(3), pflag, ycoef_);
        s.plastic = pflag;
        ierr_ += ierr;
        return s.stress[lat - 1];
      };
      point_state s{};
      const double dea = ea - (path.empty() ? 0.0 : path.back().strain[axis - 1]);
      double lo = elat - 2 * dea - 1e-6;
      double hi = elat + 1e-6;
      while (lateral(lo, s) > 0) lo -= (hi - lo);
      while (lateral(hi, s) < 0) hi += (hi - lo);
      for (int it = 0; it < 200 && hi - lo > 1e-15; ++it) {
        const double mid = 0.5 * (lo + hi);
        (lateral(mid, s) > 0 ? hi : lo) = mid;
      }
      elat = 0.5 * (lo + hi);
      lateral(elat, s);
      for (int k = 0; k < 4; ++k) varin[k] = s.varin[k];
      path.push_back(s);
    }
    return path;
  }

  int failures() const { return ierr_; }

 private:
  const mat_dba::mater& mat_;
  double cm_[4], prop_[5], d_[6], b_[4];
  const rmat* curve_ = nullptr;
  const double* ycoef_ = nullptr;  // the Yoshida coefficients propp(37:53)
  int np_ = 0;
  int ierr_ = 0;
};

// One step of a layer path: the history after it and the total strain.
struct layer_state {
  double gausv[7];   // stress (xx, yy, xy), effective plastic strain, back stress or segment
  double strain[3];  // total strain (xx, yy, engineering xy), element axes
};

class layer_driver {
 public:
  // nvare history values per layer; aniso and angle as the section gives them.
  layer_driver(const mat_dba::mater& m, int nvare, bool aniso = false, double angle = 0.0)
      : mat_(m), nvare_(nvare), aniso_(aniso), angle_(angle) {}

  // nsteps equal increments of the strain along `axis` (1 or 2) from its
  // current value to eps; the increments of the other normal strain and of
  // the shear strain make their stresses vanish (Newton's method with a
  // difference Jacobian, every trial from the history at the step start).
  std::vector<layer_state> uniaxial(int axis, double eps, int nsteps) {
    std::vector<layer_state> path;
    const int lat = 3 - axis;
    const double dea = (eps - strain_[axis - 1]) / nsteps;
    for (int step = 1; step <= nsteps; ++step) {
      // stress components lat and 3 after the increment (axis dea, lat u0, shear u1)
      auto trial = [&](double u0, double u1, double* g) {
        for (int k = 0; k < 7; ++k) g[k] = gausv_[k];
        double d[3];
        d[axis - 1] = dea;
        d[lat - 1] = u0;
        d[2] = u1;
        int ierr = 0;
        double fdlm = 1.0;
        stre11(mat_, d, g, ttime, 1, ierr, angle_, newmt_, fdlm, aniso_, nvare_, cache);
        ierr_ += ierr;
      };
      double u[2] = {lat_ratio_ * dea, shear_ratio_ * dea};
      double g[7];
      for (int it = 0; it < 60; ++it) {
        trial(u[0], u[1], g);
        const double r0 = g[lat - 1], r1 = g[2];
        const double size = std::abs(g[axis - 1]) + 1.0;
        if (std::abs(r0) < 1e-10 * size && std::abs(r1) < 1e-10 * size) break;
        const double h = 1e-9 * (std::abs(dea) + 1e-12);
        double gp[7];
        trial(u[0] + h, u[1], gp);
        const double j00 = (gp[lat - 1] - r0) / h, j10 = (gp[2] - r1) / h;
        trial(u[0], u[1] + h, gp);
        const double j01 = (gp[lat - 1] - r0) / h, j11 = (gp[2] - r1) / h;
        const double det = j00 * j11 - j01 * j10;
        u[0] -= (j11 * r0 - j01 * r1) / det;
        u[1] -= (j00 * r1 - j10 * r0) / det;
      }
      trial(u[0], u[1], g);
      if (dea != 0.0) {
        lat_ratio_ = u[0] / dea;
        shear_ratio_ = u[1] / dea;
      }
      for (int k = 0; k < 7; ++k) gausv_[k] = g[k];
      strain_[axis - 1] += dea;
      strain_[lat - 1] += u[0];
      strain_[2] += u[1];
      layer_state s;
      for (int k = 0; k < 7; ++k) s.gausv[k] = g[k];
      for (int k = 0; k < 3; ++k) s.strain[k] = strain_[k];
      path.push_back(s);
    }
    return path;
  }

  int failures() const { return ierr_; }
  const double* gausv() const { return gausv_; }

  double ttime = 0.0;  // the time passed to stre11
  stre11_cache cache;

 private:
  const mat_dba::mater& mat_;
  int nvare_;
  bool aniso_;
  double angle_;
  bool newmt_ = true;
  double gausv_[7] = {0, 0, 0, 0, 0, 0, 0};
  double strain_[3] = {0, 0, 0};
  double lat_ratio_ = -0.3, shear_ratio_ = 0.0;
  int ierr_ = 0;
};

// One point of a small-strain solid: gv[k - 1] is slot k of its state
// vector (25 slots, the most any small-strain solid material uses).
struct solid_point {
  solid_point(mat_dba::mater& m, int dmtyp) : dmtyp_(dmtyp) { sec_.mtbas = &m; }
  // One stress update of the strain measure bi (4 or 6 components), which
  // the material may rewrite.
  void step(double* bi, double dtime = 1.0) { stress_solid(sec_, gv, 1, ierr, bi, dtime, 0.0, dmtyp_); }
  double slot(int k) const { return gv[k - 1]; }

  double gv[25] = {};
  int ierr = 0;

 private:
  mat_dba::section sec_;
  int dmtyp_;
};

}  // namespace vosk::testkit
