#include "mainp/sxplit.h"

#include <algorithm>
#include <cmath>

#include "mainp/coract.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"

namespace vosk {

namespace {

// The loaded equations of the combined load column and their weights, and
// the squared length of the predicted increment.
void sxplit_load_setup(sxplit_state& st, double lambd, double& dl2) {
  const int neq = ctrl_db::neq, nload = ctrl_db::nload;
  const double* f = npo_db::force.ptr(1, nload + 1);
  st.lambda = lambd;
  int nf = 0;
  double s = 0.0;
  for (int i = 0; i < neq; ++i)
    if (f[i] != 0.0) {
      ++nf;
      s += std::abs(f[i]);
    }
  st.lind.allocate(nf);
  st.fn.allocate(nf);
  int k = 0;
  for (int i = 0; i < neq; ++i)
    if (f[i] != 0.0) {
      ++k;
      st.lind(k) = i + 1;
      st.fn(k) = std::copysign(st.lambda / s, f[i]);
    }
  const double* dd = npo_db::ddisp.data();
  dl2 = 0.0;
  for (int i = 0; i < neq; ++i) dl2 += dd[i] * dd[i];
  st.ready = true;
}

}  // namespace

bool sxplit(sxplit_state& st, bool& flag, double velfi, rvec& eqres, int str_type, double& lambd, bool chkin,
            double& dl2) {
  const int neq = ctrl_db::neq, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin, nload = ctrl_db::nload;
  const int nvelr = kinc_db::nvelr;
  const bool load_strategy = nload > 0 && str_type == 1;

  if (flag) {
    bool acted = false;
    if (ctrl_db::numct > 0) {
      st.id = contact_code_map(st.id_copy);
      acted = true;
    }
    if (load_strategy) {
      if (!st.ready) sxplit_load_setup(st, lambd, dl2);
      acted = true;
    }
    if (acted) flag = false;
  }
  if (load_strategy && (st.lambda == 0.0 || dl2 == 0.0)) return false;

  // Out-of-balance force: internal and contact forces ...
  double* eq = eqres.data();
  for (int i = 0; i < neq; ++i) eq[i] = 0.0;
  ensve1(ndofn * npoin, npo_db::ifpre.data(), npo_db::resid.data(), eq, kinc_db::npsdf, kinc_db::nesdf,
         kinc_db::ftsdf);
  if (ctrl_db::numct > 0) {
    if (!st.id) st.id = contact_code_map(st.id_copy);
    ensve1(ctrl_db::ndimc * npoin, st.id->data(), npo_db::fcont.data(), eq, kinc_db::npsdf, kinc_db::nesdf,
           kinc_db::ftsdf);
  }
  // ... minus the external load, which in the load strategy follows the
  // internal forces of the loaded equations.
  if (nload > 0) {
    const double* f = npo_db::force.ptr(1, nload + 1);
    if (str_type != 1) {
      for (int i = 0; i < neq; ++i) eq[i] -= f[i];
    } else {
      const int nf = int(st.lind.size());
      double l = 0.0;
      for (int k = 1; k <= nf; ++k) l += st.fn(k) * eqres(st.lind(k));
      lambd = l;
      const double r = lambd / st.lambda;
      for (int k = 1; k <= nf; ++k) {
        const int i = st.lind(k);
        eqres(i) -= r * f[i - 1];
      }
    }
  }

  // Damping factors on the velocities, not while the kinetic peak is watched.
  double* ve = npo_db::veloc.data();
  const rvec& damp = damp_db::damp;
  if (!chkin && damp.allocated() && damp.size() >= neq) {
    const double* c = damp.data();
    const double least = st.least_factor;
    for (int i = 0; i < neq; ++i) ve[i] = std::max(c[i], least) * ve[i];
  }

  // Accelerations with the inverse fictitious masses, velocities.
  double* ac = npo_db::acelr.data();
  const double* ym = npo_db::ymass.data();
  for (int i = 0; i < neq; ++i) ac[i] = -eq[i] * ym[i];
  if (sms_db::selective_mass_scaling) fibre_correction(eqres, npo_db::acelr);
  for (int i = 0; i < neq; ++i) ve[i] = ve[i] + ac[i];

  // Increment of the step.
  double* dd = npo_db::ddisp.data();
  if (str_type == 1) {
    // The velocity loses its component along the increment, and the new
    // increment is brought back to the length of the prediction.
    double dv = 0.0;
    for (int i = 0; i < neq; ++i) dv += dd[i] * ve[i];
    const double a = -dv / dl2;
    for (int i = 0; i < neq; ++i) ve[i] = ve[i] + a * dd[i];
    double len2 = 0.0;
    for (int i = 0; i < neq; ++i) {
      dd[i] = dd[i] + ve[i];
      len2 += dd[i] * dd[i];
    }
    if (len2 > 0.0) {
      const double scale = std::sqrt(dl2 / len2);
      for (int i = 0; i < neq; ++i) dd[i] = dd[i] * scale;
    }
  } else {
    for (int i = 0; i < neq; ++i) dd[i] = dd[i] + ve[i];
  }

  const rmat& velor = kinc_db::velor;
  const double* fixvl = velor.allocated() ? velor.ptr(1, nvelr + 1) : nullptr;
  coract(velfi, fixvl, npo_db::ddisp, npo_db::coora, npo_db::euler);
  return true;
}

}  // namespace vosk
