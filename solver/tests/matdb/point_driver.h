// A test driver of one plane-stress integration point of a type-1 material:
// it forms the arguments of stre14 from the material record as a shell
// element does (elastic constants prope(7:10), hardening propp(1:4) with the
// code matdef(4), yield and potential coefficients from the Hill sets
// propp(16:21) and propp(22:27), the first curve for hardening by points)
// and drives the point in uniaxial tension along axis 1 or 2: the strain
// along the axis grows in equal steps and the lateral strain of each step is
// found so that the lateral stress vanishes.
#pragma once

#include <cmath>
#include <vector>

#include "matdb/mat_dba.h"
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
    for (int k = 0; k < 4; ++k) cm_[k] = m.prope(7 + k);
    for (int k = 0; k < 4; ++k) prop_[k] = m.propp(1 + k);
    prop_[4] = m.matdef(4);
    const rvec& p = m.propp;
    const double f = p(16), g = p(17), h = p(18), l = p(19), mm = p(20), n = p(21);
    const double d[6] = {g + h, -h, f + h, 2 * n, 2 * mm, 2 * l};
    const double b[4] = {p(23) + p(24), -p(24), p(22) + p(24), 2 * p(27)};
    for (int k = 0; k < 6; ++k) d_[k] = d[k];
    for (int k = 0; k < 4; ++k) b_[k] = b[k];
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
               curve_, np_, s.vms, mat_.matdef(3), pflag, nullptr);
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
  int np_ = 0;
  int ierr_ = 0;
};

}  // namespace vosk::testkit
