// The material-point driver of point_driver.h for six stress components: one
// integration point of a 3-D solid as TETRA, PRISM or SOLAG form it (the
// deviatoric trial stress gm times twice the deviatoric strain less the
// stored plastic part, engineering shears; the pressure K times the volume
// strain), handed to a six-component return mapping, driven in uniaxial
// tension along axis 1: the axial strain grows in equal steps and the equal
// lateral strains of each step make the lateral stresses vanish.
//
// The mapping is a callable ret(s[6], efpst, ep[6], flag, ierr) with the
// conventions of corr18: s the deviatoric trial in and the returned stress
// out, efpst the accumulated effective plastic strain in and its increment
// out, ep the plastic strain increment (in the element's measure).
#pragma once

#include <cmath>
#include <vector>

namespace vosk::testkit {

struct point3d_state {
  double stress[6];   // total stress (11, 22, 33, 12, 13, 23)
  double strain[6];   // total strain, engineering shears
  double ep[6];       // stored plastic part, in the element's measure
  double efp;         // effective plastic strain
  bool plastic;
};

template <class Ret>
class point_driver3d {
 public:
  point_driver3d(double young, double poiss, Ret ret)
      : gm_(young / (2 * (1 + poiss))), bulk_(young / (3 * (1 - 2 * poiss))), ret_(ret) {}

  double gm() const { return gm_; }

  // nsteps equal steps of the axial strain up to eps.
  std::vector<point3d_state> uniaxial(double eps, int nsteps) {
    std::vector<point3d_state> path;
    double elat = 0.0;
    for (int step = 1; step <= nsteps; ++step) {
      const double ea = eps * step / nsteps;
      point3d_state s{};
      auto lateral = [&](double el) {
        evaluate(ea, el, s);
        return s.stress[1];
      };
      double lo = elat - ea, hi = elat + 1e-6;
      while (lateral(lo) > 0) lo -= (hi - lo);
      while (lateral(hi) < 0) hi += (hi - lo);
      for (int it = 0; it < 200 && hi - lo > 1e-16; ++it) {
        const double mid = 0.5 * (lo + hi);
        (lateral(mid) > 0 ? hi : lo) = mid;
      }
      elat = 0.5 * (lo + hi);
      evaluate(ea, elat, s);
      for (int k = 0; k < 6; ++k) ep_[k] = s.ep[k];
      efp_ = s.efp;
      path.push_back(s);
    }
    return path;
  }

  int failures() const { return ierr_; }

 private:
  // The point under the strain (ea, el, el, 0, 0, 0) from the history at
  // the start of the step.
  void evaluate(double ea, double el, point3d_state& s) {
    const double e[6] = {ea, el, el, 0, 0, 0};
    const double vol = e[0] + e[1] + e[2];
    double d[6];
    for (int k = 0; k < 3; ++k) d[k] = gm_ * (2 * (e[k] - vol / 3) - ep_[k]);
    for (int k = 3; k < 6; ++k) d[k] = gm_ * (e[k] - ep_[k]);
    double efpst = efp_, dep[6] = {0, 0, 0, 0, 0, 0};
    bool flag = false;
    int ierr = 0;
    ret_(d, efpst, dep, flag, ierr);
    ierr_ += ierr;
    for (int k = 0; k < 6; ++k) {
      s.strain[k] = e[k];
      s.stress[k] = d[k] + (k < 3 ? bulk_ * vol : 0.0);
      s.ep[k] = ep_[k] + (flag ? dep[k] : 0.0);
    }
    s.efp = efp_ + (flag ? efpst : 0.0);
    s.plastic = flag;
  }

  double gm_, bulk_;
  Ret ret_;
  double ep_[6] = {0, 0, 0, 0, 0, 0};
  double efp_ = 0.0;
  int ierr_ = 0;
};

}  // namespace vosk::testkit
