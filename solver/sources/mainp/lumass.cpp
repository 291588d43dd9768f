#include "mainp/lumass.h"

#include <algorithm>
#include <limits>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/cms_db.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/ensmal.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/rigbdc.h"
#include "mainp/ndp_db.h"
#include "mainp/sms_db.h"
#include "mainp/tmom_db.h"

namespace vosk {

namespace {

constexpr int debug_unit = 58;

int lumass_calls = 0;        // calls of lumass, to tell a nested rebuild
bool rebuilding = false;     // scale_mass is rebuilding the masses
constexpr int run_log_unit = 55;
std::string last_added_mass;  // the last line on the added mass written to the run log

void shape_to(rmat& a, int rows, int cols) {
  if (!a.allocated() || a.size(1) != rows || a.size(2) != cols) a.resize(rows, cols);
}

void size_to(rvec& v, int n, double fill) {
  if (!v.allocated() || v.size() != n) v.resize_fill(fill, n);
}

}  // namespace

void lumass(bool updrig) {
  ++lumass_calls;
  const int ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin, ndime = ctrl_db::ndime;
  const int neq = ctrl_db::neq;
  const int lu = lispa0::lures;
  const bool print = outp_db::iwrit == 1;
  rmat& emass = npo_db::emass;

  shape_to(emass, ndofn, npoin);
  emass.fill(0.0);

  // Concentrated masses, in input order.
  if (cms_db::nconm > 0) {
    if (print) wline(lu, "     Concentrated Masses");
    for (int i = 1; i <= cms_db::nconm; ++i) {
      const int n = chnode(cms_db::nodcms(i));
      if (n == 0)
        runen3("LUMASS: THE NODE " + std::to_string(cms_db::nodcms(i)) +
               " OF A CONCENTRATED MASS IS NOT IN THE MESH");
      if (print) {
        std::string line = fmt::I(npo_db::label(n), 8);
        for (int j = 1; j <= std::min(ndofn, 6); ++j) line += fmt::F(cms_db::cmass(j, i), 10, 3);
        wline(lu, line);
      }
      for (int j = 1; j <= ndofn; ++j) emass(j, n) += cms_db::cmass(j, i);
    }
  }

  // Element masses (only they count in the total), then the contact masses.
  outp_db::sumat = 0.0;
  elemnt(etask::LUMASS);
  if (ctrl_db::numct > 0) contac(ctask::LUMASS, 0);

  // Rigid bodies gather their masses on their masters; the factors that tie
  // their nodes to the masters must be current before the assembly.
  if (updrig) {
    elemnt(etask::RIGBDY);
    rigidb("RIGBDY");
    if (kinc_db::ndumn + kinc_db::nrign > 0) rigbdc(ndp_db::nndp);
  }

  wline(lu, "");
  wline(lu, "");
  wline(lu, "Total Mass of the System (Without Point Masses):" + fmt::E(outp_db::sumat, 15, 7));

  // The mass table shows the masses before the global factor.
  if (print) {
    wline(lu, "");
    wline(lu, "");
    wline(lu, "  Lumped Mass Matrix");
    if (ndime == 2)
      wline(lu, " Node      X           Y           a");
    else
      wline(lu, " Node      X           Y           z          RX          RY          RZ");
    std::string line;
    for (int n = 1; n <= npoin; ++n) {
      line.clear();
      fmt::put_I(line, npo_db::label(n), 5);
      for (int j = 1; j <= ndofn; ++j) fmt::put_E(line, emass(j, n), 12, 4);
      wline(lu, line);
    }
  }

  // Automatic global scaling. When it had to rebuild the masses first, that
  // nested call has already finished the job with the factor now in force;
  // going on would apply the factor a second time.
  if (ctrl_db::ascal) {
    const int calls = lumass_calls;
    scale_mass(ctrl_db::mscal);
    if (lumass_calls != calls) return;
  }

  const double mscal = ctrl_db::mscal;
  for (double& m : emass) m *= mscal;
  if (mscal != 1.0) {
    // What the global factor adds to the elements' mass, in the listing and,
    // when it changes, in the run log.
    const std::string line = "Mass added by the mass scaling factor" + fmt::E(mscal, 15, 7) + ":" +
                             fmt::E((mscal - 1.0) * outp_db::sumat, 15, 7);
    wline(lu, line);
    if (line != last_added_mass) {
      wline(run_log_unit, line);
      last_added_mass = line;
    }
  }

  rvec& ymass = npo_db::ymass;
  size_to(ymass, std::max(neq, 1), 0.0);
  for (int k = 1; k <= neq; ++k) ymass(k) = 0.0;

  const rmat* masses = &emass;
  if (ctrl_db::aemsc) {
    rmat& amass = npo_db::amass;
    shape_to(amass, ndofn, npoin);
    size_to(npo_db::emsca, npoin, 1.0);  // no factor yet: unscaled
    for (int n = 1; n <= npoin; ++n)
      for (int j = 1; j <= ndofn; ++j) amass(j, n) = emass(j, n) * npo_db::emsca(n);
    masses = &amass;
  }
  ensmal(ndofn * npoin, neq, npo_db::ifpre.data(), masses->data(), ymass, kinc_db::npsdf, kinc_db::nesdf,
         kinc_db::ftsdf);
  if (sms_db::selective_mass_scaling) sms_db::fibre_mass(*masses);

  for (int k = 1; k <= neq; ++k) ymass(k) = 1.0 / ymass(k);
  tmom_db::invalidate();
}

void scale_mass(double& mscal) {
  double dtm = 1.0;
  ctrl_db::upd_aemsc = false;  // raised by the sets that raise a nodal factor
  elemnt(etask::INCDLT, {.deltc = &dtm});

  // The element mass-scaling factors have just grown: the masses are built
  // again with them (that rebuild computes the factor itself). A rebuild
  // never starts another one, even when an element type failed to clear
  // the flag.
  if (ctrl_db::aemsc && ctrl_db::upd_aemsc && !rebuilding) {
    double fac = -std::numeric_limits<double>::max();
    for (int n = 1; n <= std::min<int>(ctrl_db::npoin, int(npo_db::emsca.size())); ++n)
      fac = std::max(fac, npo_db::emsca(n));
    // A failed write of this note does not stop the run.
    fio::write_line(debug_unit, "     INFO: aemsc at: istep=" + fmt::I(ctrl_db::istep, 8) + "   max fac= " +
                                    fmt::EN(fac, 13, 4));
    rebuilding = true;
    try {
      lumass(false);
    } catch (...) {
      rebuilding = false;
      throw;
    }
    rebuilding = false;
    mscal = ctrl_db::mscal;
    return;
  }

  double dt = dtm * ctrl_db::dtscal;
  if (ctrl_db::dtuser != 0.0) dt = std::min(dtm * ctrl_db::dtscal, ctrl_db::dtuser);

  double dtt = 1.0;
  elemnt(etask::TINCDT, {.deltc = &dtt});
  double tdt = dtt * ctrl_db::tdtsca;
  if (ctrl_db::tdtuse != 0.0) tdt = std::min(dtt * ctrl_db::tdtsca, ctrl_db::tdtuse);

  mscal = tdt / dt;
}

void reset_lumass() {
  lumass_calls = 0;
  rebuilding = false;
  last_added_mass.clear();
}

}  // namespace vosk
