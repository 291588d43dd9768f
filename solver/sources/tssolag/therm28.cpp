// The lumped masses, critical increments, heat capacities and heat residual
// of the TSSOLA sets (tasks LUMASS, INCDLT, TLMASS, TRESID, TINCDT), on
// the code shared with TSOLAG (tsolag/thermal_hexahedra.h) and the volume
// rule of the solid-shells (ssolag/solid_shell_mass.h).
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "ssolag/solid_shell_mass.h"
#include "tsolag/thermal_hexahedra.h"
#include "tssolag/ele28_db.h"

namespace vosk::ele28_db {

void luma28(const ele28* heade, rmat& ymass, double& sumat) {
  solid_shell::lumped_masses(heade, ymass, sumat, family::type_name);
}

void delt28(int nelem, const ele28* heade, double& deltc, const rmat& coord) {
  thermal_hexahedra::critical_step(nelem, heade, deltc, coord, "DELT28", true);
}

void tlma28(const ele28* heade, rvec& ymass, const imat& iftmp) {
  const solid_shell::hexahedron_shape::volume_rule rule = solid_shell::hexahedron_shape::rule();
  thermal_hexahedra::capacities(heade, ymass, iftmp,
                                [&rule](const ele28& e, double (&d)[8]) { rule.shares(e, d); });
}

void tres28(ele28_set& elset, const rmat& coora, rvec& tresi, int& ierr) {
  thermal_hexahedra::heat_residual(elset, coora, tresi, ierr);
}

void tdel28(int nelem, const ele28* heade, double& deltc, const rmat& coord) {
  thermal_hexahedra::heat_step(nelem, heade, deltc, coord);
}

// ---- the dispatcher's members ----

void family::step(ele28_set& set, double& dtime) { delt28(set.nelem, set.head.get(), dtime, npo_db::coora); }

void family::masses(ele28_set& set) { luma28(set.head.get(), npo_db::emass, outp_db::sumat); }

void family::capacities(ele28_set& set) { tlma28(set.head.get(), npo_db::tmass, npo_db::iftmp); }

void family::heat_residual(ele28_set& set, int& istop) { tres28(set, npo_db::coora, npo_db::tresi, istop); }

void family::heat_step(ele28_set& set, double& dtime) { tdel28(set.nelem, set.head.get(), dtime, npo_db::coora); }

}  // namespace vosk::ele28_db
