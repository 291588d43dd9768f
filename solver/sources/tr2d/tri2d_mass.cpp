// The lumped masses and the critical time step of the plane triangles.
#include "tr2d/tri2d_mass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::tri2d {

namespace {

constexpr int mass_log = 55;

const mat_dba::mater& tm_material(int pos, const char* who) {
  if (pos < 1 || pos > int(mat_dba::psecs.size()) || !mat_dba::psecs(pos).p || !mat_dba::psecs(pos).p->mtbas)
    runen3(std::string(who) + ": NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(pos));
  return *mat_dba::psecs(pos).p->mtbas;
}

// The stiffness modulus of the wave speed: a nearly incompressible
// material's E / (1 - 2 nu).
double tm_modulus(double young, double poiss) { return poiss > 0.45 ? young / (1.0 - 2.0 * poiss) : young; }

// A curve of the material numbered by a real prop (0: none).
const mat_dba::curve* tm_curve(const mat_dba::mater& m, int k) {
  if (m.props.size() < k) return nullptr;
  int npos = int(m.props(k));
  if (npos <= 0) return nullptr;
  const mat_dba::curve* c = nullptr;
  mat_dba::cur_point(npos, m.chead.get(), c);
  return c;
}

}  // namespace

template <class E>
void luma(const std::vector<E>& elems, rmat& ymass, double& sumat, int ntype, const rmat& coord) {
  const double entry = sumat;
  int osec = 0;
  bool first = true;
  double k3 = 0.0, rho = 0.0;
  for (const E& e : elems) {
    if (first || e.matno != osec) {
      const mat_dba::mater& m = tm_material(e.matno, "LUMA20");
      k3 = 3.0 * m.prope(4);
      rho = m.prope(5);
      osec = e.matno;
      first = false;
    }
    const double mass = rho * e.area1 / std::exp((e.stint[0] + e.stint[1] + e.stint[3]) / k3);
    sumat += mass;
    double share[3];
    vertex_shares(e, mass, ntype, coord, share);
    for (int i = 0; i < 3; ++i) {
      const int n = e.lnods[std::size_t(i)];
      ymass(1, n) += share[i];
      ymass(2, n) += share[i];
    }
  }
  wline(mass_log, " total mass at this moment: " + fmt::E(sumat - entry, 15, 6));
}

template <class E>
void delt(const twin& w, int nelem, const std::vector<E>& elems, double& deltc, const rmat& coora, bool sms,
          double alp, double thl) {
  if (nelem <= 0) return;
  const bool thermal = w.type == 19;
  const char* who = thermal ? "DELT19" : "DELT20";
  int osec = 0;
  bool first = true;
  double rhos = 0.0, young = 0.0, poiss = 0.0, fac = 0.0;
  const mat_dba::curve *ce = nullptr, *cn = nullptr;
  const int n = std::min<int>(nelem, int(elems.size()));
  for (int k = 0; k < n; ++k) {
    const E& e = elems[std::size_t(k)];
    if (first || e.matno != osec) {
      const mat_dba::mater& m = tm_material(e.matno, who);
      young = m.prope(1);
      poiss = m.prope(2);
      rhos = m.prope(5) * ctrl_db::mscal;
      fac = std::sqrt(rhos / tm_modulus(young, poiss));
      if (thermal) {
        ce = tm_curve(m, 1);
        cn = tm_curve(m, 2);
      }
      osec = e.matno;
      first = false;
    }
    double x[3][2];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) x[i][j] = coora(j + 1, e.lnods[std::size_t(i)]);
    double f = fac;
    if ((ce || cn) && ctrl_db::itemp) {
      double t = 0.0;
      for (int i = 0; i < 3; ++i) t += npo_db::tempe(1, e.lnods[std::size_t(i)]);
      t /= 3.0;
      int seg = 1;
      const double ee = ce ? mat_dba::inte_cr(ce->val, ce->np, t, seg) : young;
      seg = 1;
      const double nu = cn ? mat_dba::inte_cr(cn->val, cn->np, t, seg) : poiss;
      f = std::sqrt(rhos / tm_modulus(ee, nu));
    }
    double l2[3];  // sides 1-2, 2-3, 3-1
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const double dx = x[j][0] - x[i][0], dy = x[j][1] - x[i][1];
      l2[i] = dx * dx + dy * dy;
    }
    double l;
    if (sms && !thermal) {
      l = std::sqrt(std::min({l2[0] / alp, l2[1], l2[2]}));
    } else {
      const double cross = (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[1][1] - x[0][1]) * (x[2][0] - x[0][0]);
      l = std::abs(cross) / std::sqrt(std::max({l2[0], l2[1], l2[2]}));
      if (sms && thl > l) l /= alp;
    }
    const double dt = f * l;
    // a collinear element or an incompressible material has no stable step
    if (!(dt > 0.0))
      runen3(std::string(who) + ": CRITICAL TIME STEP OF ELEMENT " + std::to_string(e.numel) + " IS ZERO");
    deltc = std::min(deltc, dt);
  }
}

template void luma(const std::vector<tri_elem>&, rmat&, double&, int, const rmat&);
template void luma(const std::vector<ttri_elem>&, rmat&, double&, int, const rmat&);
template void delt(const twin&, int, const std::vector<tri_elem>&, double&, const rmat&, bool, double, double);
template void delt(const twin&, int, const std::vector<ttri_elem>&, double&, const rmat&, bool, double, double);

}  // namespace vosk::tri2d
