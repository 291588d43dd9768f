/*
 * Fills the shared eigenproblem values from the input cards, which must come in a fixed order:
 * definition, control, parameters, solver, restraints, then the two closing cards. The parameters
 * come before the restraint table because rdeigp passes on the set name and row count they supply.
 * When a result file already exists the block is skipped and none of these values is read here.
 */
#include "mainp/eigp_db.h"

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/implicit_input.h"

namespace vosk::eigp_db {

namespace {

constexpr std::string_view routine = "INEIGP";

// The parameter card of the block.
void read_parameters() {
  c_input::listen(routine);
  implicit_input::read_set_and_counts("!Element Set Name for Eigenproblem", "INEIGP: Element Set not found!", eignam,
                                      etype, nfix, npos);
  // Each switch is overwritten by the presence of its word, so add_bc loses its initial true as
  // soon as a card without ADD is read.
  add_bc = c_input::exists("ADD");
  lumpd = c_input::exists("LUMPED");
  neign = c_input::getint("NEIGEN", 1, " NUMBER OF EIGENVALUES REQUIRED ...");
  normv = c_input::getint("NORMAL", 1, " NORMALIZE EIGENVECTORS ...........");
  fqmin = c_input::getrea("FRQMIN", 0.0, " MINIMAL FREQUENCY SEARCH ........");
  fqmax = c_input::getrea("FRQMAX", 1000.0, " MAXIMUM FREQUENCY SEARCH ........");
  eigwt = c_input::exists("EIGWRI");
}

}  // namespace

void ineigp(int ndofn, bool& spfile) {
  spfile = implicit_input::result_file_exists();
  if (spfile) {
    implicit_input::skip_block(routine, "ENDEIG");
  } else {
    implicit_input::check_ndofn(routine, ndofn);
    c_input::listen(routine);
    if (!c_input::exists("EIGENP")) runend("INEIGP:EIGENPROBLEM_DEFINITION CARD");
    c_input::listen(routine);
    if (!c_input::exists("CONTRO")) runend("INEIGP: CONTROL CARD EXPECTED");
    read_parameters();
    implicit_input::read_solver_cards(routine, {solty, fredu, nproc, idire, epcgs});
    rdeigp(ndofn);
    c_input::listen(routine);
    if (!c_input::exists("ENDEIG")) runend("INEIGP: END_EIGENPROBLEM_DEFINITION");
  }
  // Both branches end at the closing card of the block, so one check of END_STRATEGY serves the
  // skipped and the read case.
  c_input::listen(routine);
  if (!c_input::exists("ENDSTR")) runend("INEIGP: END_STRATEGY expected");
}

void rdeigp(int ndofn) {
  implicit_input::restraint_table({.routine = routine,
                                   .endword = "ENDEIG",
                                   .set_name = eignam,
                                   .notfound = "RDEIGP: Element set not found. Please, check \"ELS_NAME\" parameter!",
                                   .ndofn = ndofn,
                                   .nfix = nfix,
                                   .fixsp = fixsp,
                                   .nfix_pos = nfix_pos,
                                   .fix_by_pos = fix_by_pos});
}

// Repeats the initialisers of the header and must change with them; note add_bc returning to true
// and solty to PARALE, while the tables become empty arrays.
void reset() {
  eignam.clear();
  etype = nfix = npos = 0;
  add_bc = true;
  lumpd = false;
  neign = normv = 0;
  fqmin = fqmax = 0.0;
  eigwt = false;
  solty = "PARALE";
  fredu = nproc = idire = epcgs = 0;
  fixsp = imat();
  nfix_pos = 0;
  fix_by_pos = imat();
  neigv = 0;
  egval = rvec();
  egvec = rarr3();
}

}  // namespace vosk::eigp_db
