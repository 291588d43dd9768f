// The section values, eigenvalue estimates, reference side length and
// element mass scaling shared by the time-step and mass routines of the
// rotation-free shell triangles.
#include "lbst/rf_time_step.h"

#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::rf_time_step {

void section_values::load(int matno, bool with_viscous, bool density) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  thick = sec.rprop(1);
  tlim = std::pow(thick * thick, 3);
  const int mt = sec.secty == 12 && sec.mtbas ? sec.mtbas->mtype : 0;
  closed = sec.secty == 12 && (mt == 1 || mt == 6 || (with_viscous && mt == 8));
  if (closed) {
    const rvec& pe = sec.mtbas->prope;
    e = pe(1);
    nu = pe(2);
    rho = density ? pe(5) * ctrl_db::mscal : 1.0;
    c = e / rho / (1.0 - nu * nu);
    return;
  }
  double rt = 0.75 * thick;  // unit density over the reduced thickness
  if (density)
    rt = sec.secty == 12 ? 0.75 * sec.mtbas->prope(5) * thick * ctrl_db::mscal : 0.75 * sec.rprop(5) * ctrl_db::mscal;
  if (sec.secty == 12) {
    k11 = sec.rprop(5) / rt;
    k22 = sec.rprop(7) / rt;
    k12 = 2.0 * (sec.rprop(6) + sec.rprop(8)) / rt;
  } else {
    k11 = sec.rprop(6) / rt;
    k22 = sec.rprop(9) / rt;
    k12 = 2.0 * (sec.rprop(7) + sec.rprop(11)) / rt;
  }
}

void section_values::load_closed(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  thick = sec.rprop(1);
  closed = true;
  const rvec& pe = sec.mtbas->prope;
  e = pe(1);
  nu = pe(2);
  rho = pe(5) * ctrl_db::mscal;
  c = e / rho / (1.0 - nu * nu);
}

void closed_eigen(const section_values& s, const double* x1, const double* x2, const double* x3, double* eigen,
                  double& r, double& a, double& h, bool density) {
  double u[3], v[3];
  for (int d = 0; d < 3; ++d) {
    u[d] = x2[d] - x1[d];
    v[d] = x3[d] - x2[d];
  }
  a = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double b = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / a;
  h = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - b * b);
  const double ah2 = (a * h) * (a * h);
  r = (h * h + b * b + a * b + a * a) / ah2;
  const double a2 = a * a, b2 = b * b, h2 = h * h;
  const double sq = std::sqrt(2.0 * a2 * a * b - a2 * h2 + a2 * a2 + h2 * h2 + b2 * b2 + 3.0 * s.nu * s.nu * a2 * h2 +
                              2.0 * a * b * h2 + 3.0 * a2 * b2 + 2.0 * a * b2 * b + 2.0 * b2 * h2) /
                    ah2;
  eigen[0] = (r - sq) * s.c;
  eigen[1] = (r + sq) * s.c;
  eigen[2] = r * s.e / (density ? s.rho : 1.0) / (1.0 + s.nu);
}

void side_eigen(const section_values& s, const double* t1, const double* t2, const double* const* v, double* eigen) {
  constexpr int pairs[3][2] = {{3, 2}, {1, 3}, {2, 1}};  // side k runs from its first to its second vertex
  for (int k = 0; k < 3; ++k) {
    const double* p = v[pairs[k][0] - 1];
    const double* q = v[pairs[k][1] - 1];
    double s1 = 0.0, s2 = 0.0;
    for (int d = 0; d < 3; ++d) {
      const double dd = p[d] - q[d];
      s1 += t1[d] * dd;
      s2 += t2[d] * dd;
    }
    const double q3 = std::pow(s1 * s1 + s2 * s2, 3);
    double lam = (s.k11 * s1 * s1 * s1 * s1 + s.k12 * s1 * s1 * s2 * s2 + s.k22 * s2 * s2 * s2 * s2) / q3;
    if (q3 < s.tlim) lam = lam * s.thick * s.thick / std::pow(q3, 0.3333);
    eigen[k] = lam;
  }
}

double shortest_side2(const double* x1, const double* x2, const double* x3) {
  const double* v[3] = {x1, x2, x3};
  double m = std::numeric_limits<double>::max();
  for (int k = 0; k < 3; ++k) {
    const double* p = v[k];
    const double* q = v[(k + 1) % 3];
    double l2 = 0.0;
    for (int d = 0; d < 3; ++d) l2 += (q[d] - p[d]) * (q[d] - p[d]);
    if (l2 > 0.0) m = std::min(m, l2);
  }
  return m;
}

void reference_length(const double* short2, int n) {
  double xmin = 9.9e9, xmax = 0.0;
  for (int i = 0; i < n; ++i) {
    xmin = std::min(xmin, short2[i]);
    xmax = std::max(xmax, short2[i]);
  }
  ctrl_db::rleng = xmin;
  ctrl_db::rlengmininplane = std::sqrt(xmin);
  ctrl_db::rlengmaxinplane = std::sqrt(xmax);
  if (xmax - xmin > 1.0e-9) {
    int bins[11] = {};
    for (int i = 0; i < n; ++i) {
      const int b = int(std::ceil((short2[i] - xmin) * 10.0 / (xmax - xmin)));
      ++bins[std::clamp(b, 0, 10)];  // rounding may give 11 for the largest value
    }
    int p = 1;
    for (int b = 1; b <= 10; ++b)
      if (bins[b] > bins[p - 1]) p = b + 1;
    ctrl_db::rleng = xmin + 0.064 * p * (xmax - xmin);
  }
  ctrl_db::rleng = std::sqrt(ctrl_db::rleng);
  const std::string line = "     Reference side length:  rleng = " + fmt::EN(ctrl_db::rleng * 1000.0, 13, 4) + " mm";
  fio::screen(line);
  wline(58, line);
}

double surface_density(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  return sec.secty == 12 ? sec.mtbas->prope(5) * sec.rprop(1) : sec.rprop(5);
}

double base_surface_density(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  return sec.mtbas->prope(5) * sec.rprop(1);
}

void scale_element(double r, const int* n, double* eigen) {
  double emscf = std::min(r * ctrl_db::rleng * ctrl_db::rleng / 2.0, 64.0);
  if (ctrl_db::thick_sheet) emscf *= 2.5;
  double fmin = std::numeric_limits<double>::max();
  for (int i = 0; i < 3; ++i) {
    if (emscf > 1.5 * npo_db::emsca(n[i])) {
      npo_db::emsca(n[i]) = emscf;
      ctrl_db::upd_aemsc = true;
    }
    fmin = std::min(fmin, npo_db::emsca(n[i]));
  }
  for (int i = 0; i < 3; ++i) eigen[i] /= fmin;
}

}  // namespace vosk::rf_time_step
