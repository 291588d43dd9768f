// Section readers.
// Each entry stops the run with a clear message until its reader is built.
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

// Each reader takes a section it neither reads nor changes and passes runend a message that starts
// with the routine name and ends with the section type, and the two can be spelled differently:
// sc_shre1 reports type SHREV1 and sc_shel1 reports SHELL1.
void sc_solid(section&) { runend("SC_SOLID: SECTION TYPE SOLID NOT AVAILABLE"); }
void sc_shel1(section&) { runend("SC_SHEL1: SECTION TYPE SHELL1 NOT AVAILABLE"); }
void sc_shel2(section&) { runend("SC_SHEL2: SECTION TYPE SHELL2 NOT AVAILABLE"); }
void sc_shel3(section&) { runend("SC_SHEL3: SECTION TYPE SHELL3 NOT AVAILABLE"); }
void sc_shel4(section&) { runend("SC_SHEL4: SECTION TYPE SHELL4 NOT AVAILABLE"); }
void sc_shel5(section&) { runend("SC_SHEL5: SECTION TYPE SHELL5 NOT AVAILABLE"); }
void sc_spot(section&) { runend("SC_SPOT: SECTION TYPE SPOT NOT AVAILABLE"); }
void sc_truss(section&) { runend("SC_TRUSS: SECTION TYPE TRUSS NOT AVAILABLE"); }
void sc_beam(section&) { runend("SC_BEAM: SECTION TYPE BEAM NOT AVAILABLE"); }
void sc_shre1(section&) { runend("SC_SHRE1: SECTION TYPE SHREV1 NOT AVAILABLE"); }

}  // namespace vosk::mat_dba
