// The internal forces, critical increment and masses of the SSOLAG sets
// (tasks RESVPL, INCDLT, LUMASS, SLUMAS), on the code shared with the
// thermal twin (solid_shell_forces.h, solid_shell_mass.h).
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "solag/elem18.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_forces.h"
#include "ssolag/solid_shell_mass.h"

namespace vosk::ele23_db {

void resv23(ele23_set& elset, int& ierr, double ttime) { solid_shell::internal_forces(elset, ierr, ttime); }

void delt23(int nelem, const ele23* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl) {
  solid_shell::critical_step(nelem, heade, deltc, coord, btscal, sms, alp, thl);
}

void luma23(const ele23* heade, rmat& ymass, double& sumat) {
  solid_shell::lumped_masses(heade, ymass, sumat, family::type_name);
}

void slum23(int nelem, const ele23* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl) {
  solid_shell::pseudo_static_masses(nelem, heade, ymass, coord, dtscal, btscal, sms, alp, thl);
}

// ---- the dispatcher's members ----

void family::forces(ele23_set& set, int& istop, double ttime) { resv23(set, istop, ttime); }

void family::step(ele23_set& set, double& dtime) {
  // The set's own copy of its factors: thl is squared here, not in sms_db.
  const solag_sms sms = elem18_sms(set.sname);
  delt23(set.nelem, set.head.get(), dtime, npo_db::coora, set.btscal, sms.sms, sms.alp, sms.thl);
}

void family::masses(ele23_set& set) { luma23(set.head.get(), npo_db::emass, outp_db::sumat); }

void family::pseudo_masses(ele23_set& set) {
  const solag_sms sms = elem18_sms(set.sname);
  slum23(set.nelem, set.head.get(), static_db::smass, npo_db::coora, ctrl_db::dtscal, set.btscal, sms.sms, sms.alp,
         sms.thl);
}

}  // namespace vosk::ele23_db
