// The stress update of the SPRISM elements at a thickness point, on the
// solid-shell constitutive code of the hexahedra.
#include "sprism/ele26_db.h"

namespace vosk::ele26_db {

void stress_constants26(consts26& c, int matno, double ttime) {
  // No stabilisation: its factors are zero.
  static const fvec<double, 3> no_stabilisation{};
  c.load(matno, no_stabilisation, ttime);
  c.every_plastic_point = true;
}

bool stress_point26(const consts26& c, bool small, double* varin, point26& p, int& ierr) {
  return solid_shell::ss_stress(c, small, varin, p, ierr);
}

}  // namespace vosk::ele26_db
