// The critical increment, lumped masses and pseudo-static masses of the
// SPRISM sets (tasks INCDLT, LUMASS, SLUMAS), on the code shared with the
// hexahedra (solid_shell_mass.h): the prism's nine edges, its two-point
// volume rule, its own six nodes.
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_mass.h"

namespace vosk::ele26_db {

void delt26(int nelem, const ele26* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl) {
  solid_shell::critical_step<solid_shell::prism_shape>(nelem, heade, deltc, coord, btscal, sms, alp, thl);
}

void luma26(const ele26* heade, rmat& ymass, double& sumat) {
  solid_shell::lumped_masses<solid_shell::prism_shape>(heade, ymass, sumat, "");
}

void slum26(int nelem, const ele26* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl) {
  solid_shell::pseudo_static_masses<solid_shell::prism_shape>(nelem, heade, ymass, coord, dtscal, btscal, sms, alp,
                                                             thl);
}

}  // namespace vosk::ele26_db
