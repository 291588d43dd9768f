#include "mainp/slmass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/lumass.h"
#include "mainp/ensmal.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"

namespace vosk {

namespace {

// The critical time increment of the model with its physical masses, the
// smallest that the element sets give (0 when none gives one).
double slmass_critical_step() {
  constexpr double none = 1.0e30;
  double deltc = none;
  ctrl_db::upd_aemsc = false;
  for (int k = 1; k <= esets_db::esets; ++k) {
    double d = none;
    elemnt_table::elem(esets_db::eset(k))(etask::INCDLT, {.deltc = &d});
    if (std::isfinite(d) && d > 0.0 && d < deltc) deltc = d;
  }
  // A set that raised its nodal mass-scaling factors changes the physical
  // masses, as in the explicit step.
  if (ctrl_db::aemsc && ctrl_db::upd_aemsc) lumass(false);
  return deltc < none ? deltc : 0.0;
}

}  // namespace

void slmass() {
  const int ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  rmat& smass = static_db::smass;
  const rmat& emass = npo_db::emass;
  if (!smass.allocated() || smass.size(1) != ndofn || smass.size(2) != npoin) smass.allocate(ndofn, npoin);
  smass.fill(0.0);
  elemnt(etask::SLUMAS);

  // The mean ratio of fictitious to physical mass over the nodes the
  // element sets gave a fictitious mass; nodes without physical mass are
  // left out (their ratio is infinite).
  int count = 0;
  double sum = 0.0;
  for (int n = 1; n <= npoin; ++n)
    if (smass(1, n) > 0.0 && emass(1, n) != 0.0) {
      ++count;
      sum += smass(1, n) / emass(1, n);
    }
  double ratio = count > 0 ? sum / count : 1.0;

  // The nodes that no set gave a fictitious mass take at least the
  // physical mass scaled so that the explicit critical increment dtc
  // becomes the unit step of the relaxation over DTSCAL,
  // M >= M_phys / (DTSCAL dtc)^2: their highest frequency per iteration is
  // then at most 2 DTSCAL of the stable bound 2. A model of sets without
  // fictitious masses of their own (BST, BSQ, ...) would otherwise relax
  // with its physical masses, unstably, and one whose fictitious masses
  // are light against the others' stiffness would fill its gaps unstably.
  const double dtc = slmass_critical_step();
  if (dtc > 0.0 && ctrl_db::dtscal > 0.0)
    ratio = std::max(ratio, 1.0 / ((ctrl_db::dtscal * dtc) * (ctrl_db::dtscal * dtc)));

  // Concentrated masses, in input order; their nodes take no gap filling.
  std::vector<char> concentrated;
  if (cms_db::nconm > 0) {
    concentrated.assign(std::size_t(npoin) + 1, 0);
    for (int i = 1; i <= cms_db::nconm; ++i) {
      const int n = chnode(cms_db::nodcms(i));
      if (n <= 0) continue;  // lumass has stopped the run for such a mass already
      for (int j = 1; j <= ndofn; ++j) smass(j, n) += ratio * cms_db::cmass(j, i);
      concentrated[std::size_t(n)] = 1;
    }
  }

  // Degrees of freedom with physical mass only, each on its own: a node
  // without translational mass may carry rotations (the mid-side nodes of
  // the three-shear-point SHELT triangles), which would otherwise keep no
  // mass and stand still.
  for (int n = 1; n <= npoin; ++n) {
    if (!concentrated.empty() && concentrated[std::size_t(n)]) continue;
    for (int j = 1; j <= ndofn; ++j)
      if (smass(j, n) == 0.0 && emass(j, n) != 0.0) smass(j, n) = ratio * emass(j, n);
  }

  smass_to_ymass();
}

void smass_to_ymass() {
  const int neq = ctrl_db::neq;
  rvec& ymass = npo_db::ymass;
  if (!ymass.allocated() || ymass.size() < std::max(neq, 1)) ymass.resize_fill(0.0, std::max(neq, 1));
  for (int k = 1; k <= neq; ++k) ymass(k) = 0.0;
  const rmat& smass = static_db::smass;
  ensmal(ctrl_db::ndofn * ctrl_db::npoin, neq, npo_db::ifpre.data(), smass.data(), ymass, kinc_db::npsdf,
         kinc_db::nesdf, kinc_db::ftsdf);
  if (sms_db::selective_mass_scaling) sms_db::fibre_mass(smass);
  for (int k = 1; k <= neq; ++k) ymass(k) = 1.0 / ymass(k);
}

}  // namespace vosk
