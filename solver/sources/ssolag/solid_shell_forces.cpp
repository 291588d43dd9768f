// The internal forces of the SSOLAG sets (see solid_shell_forces.h), on
// the element loop of the solid-shell sets (solid_shell_force_loop.h).
#include "ssolag/solid_shell_forces.h"

#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_force_loop.h"
#include "ssolag/solid_shell_stress.h"

namespace vosk::solid_shell {

template <class S>
void internal_forces(S& set, int& ierr, double ttime) {
  force_loop::run<ss_section>(set, ierr, ttime);
}

template void internal_forces<ele23_db::ele23_set>(ele23_db::ele23_set&, int&, double);

}  // namespace vosk::solid_shell
