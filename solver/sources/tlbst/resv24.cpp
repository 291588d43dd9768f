// Internal forces of a TLBST set (task RESVPL). The thermo-mechanical
// internal forces are not part of the program yet: a run that needs them
// stops, so that it never ends normally without them.
#include <string>

#include "input/runend.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void resv24(ele24_set& elset, const ivec& /*iffix*/, const rmat& /*coora*/, rmat& /*resid*/, bool /*logst*/,
            int& /*ierr*/, double /*ttime*/, bool /*bottom*/, bool /*top*/, rmat& /*coorb*/, rmat& /*coort*/,
            ivec& /*ifact*/, bool /*nonrg*/) {
  if (elset.nelem <= 0) return;
  runen3("RESV24: THE INTERNAL FORCES OF TLBST SET " + std::string(trim(elset.sname)) + " ARE NOT AVAILABLE YET");
}

}  // namespace vosk::ele24_db
