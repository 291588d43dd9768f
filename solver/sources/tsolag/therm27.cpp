// The lumped masses, critical increments, heat capacities and heat residual
// of the TSOLAG sets (tasks LUMASS, INCDLT, TLMASS, TRESID, TINCDT), on the
// code shared with TSSOLA (tsolag/thermal_hexahedra.h).
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "tsolag/ele27_db.h"
#include "tsolag/thermal_hexahedra.h"

namespace vosk::ele27_db {

// Binds the shared hexahedron templates to the ele27 list, with the family members supplying the
// global arrays: masses and capacities integrate on coord, both increments and the residual on
// coora, and all results add to or lower what the caller passes in.
void luma27(const ele27* heade, rmat& ymass, double& sumat, const rmat& coord) {
  thermal_hexahedra::gauss8_masses(heade, ymass, sumat, coord);
}

void delt27(int nelem, const ele27* heade, double& deltc, const rmat& coord) {
  thermal_hexahedra::critical_step(nelem, heade, deltc, coord, "DELT27");
}

// The lambda drops the volume that shares returns; a cube of volume V gives each node's equation
// rho c V / 8.
void tlma27(const ele27* heade, rvec& ymass, const imat& iftmp, const rmat& coord) {
  const thermal_hexahedra::gauss8_volume_rule rule;
  thermal_hexahedra::capacities(heade, ymass, iftmp,
                                [&](const ele27& e, double (&d)[8]) { rule.shares(e, coord, d); });
}

void tres27(ele27_set& elset, const rmat& coora, rvec& tresi, int& ierr) {
  thermal_hexahedra::heat_residual(elset, coora, tresi, ierr);
}

// For a unit cube with rho tmscal c = 2 and k = 4, the edge bound is 0.5 and the eigenvalue bound
// 0.25, so deltc leaves at most 0.25.
void tdel27(int nelem, const ele27* heade, double& deltc, const rmat& coord) {
  thermal_hexahedra::heat_step(nelem, heade, deltc, coord);
}

// ---- the dispatcher's members ----

void family::step(ele27_set& set, double& dtime) { delt27(set.nelem, set.head.get(), dtime, npo_db::coora); }

void family::masses(ele27_set& set) { luma27(set.head.get(), npo_db::emass, outp_db::sumat, npo_db::coord); }

void family::capacities(ele27_set& set) { tlma27(set.head.get(), npo_db::tmass, npo_db::iftmp, npo_db::coord); }

// An istop already 1 on entry leaves tresi untouched.
void family::heat_residual(ele27_set& set, int& istop) { tres27(set, npo_db::coora, npo_db::tresi, istop); }

void family::heat_step(ele27_set& set, double& dtime) { tdel27(set.nelem, set.head.get(), dtime, npo_db::coora); }

}  // namespace vosk::ele27_db
