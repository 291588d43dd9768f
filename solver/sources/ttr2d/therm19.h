// The thermo-mechanical operations of a TTR2D set: its internal forces
// (task RESVPL), heat capacities (TLMASS), heat residual (TRESID) and
// critical thermal increment (TINCDT).
#pragma once

#include "auxil/farray.h"
#include "ttr2d/ele19_db.h"

namespace vosk::ele19_db {

// The stress of every element advanced by the step from npo_db::coorc to
// npo_db::coora in the Eulerian form of the von Mises mapping (corr19), with
// E, nu, alpha, the hardening constants and the heat fraction at the
// element's mean temperature, and its nodal forces added to npo_db::resid;
// on the calling thread, in list order. pwork and strpl of each element
// hold the heat sources and plastic increments of the step. An element
// turned over in its current position is reported and raises ierr, and its
// forces are still added.
void resv19(ele19_set& set, int& ierr);

// The capacity rho c area1 / exp((s11 + s22 + s33) / 3K) of every element
// (the element mass times c, E, nu and c at its mean temperature) shared out
// as the masses to ymass(iftmp(1, n)) of its vertices with a positive
// equation.
void tlma19(const ele19_set& set, rvec& ymass, const imat& iftmp, int ntype, const rmat& coord);

// The heat residual of every element on the current positions coora:
// conduction, the step's inelastic heat (pwork(1)) and its two
// thermo-elastic terms (pwork(2), pwork(3)) as rates over the thermal
// increment, added to tresi(iftmp(1, n)) of its vertices with a positive
// equation. A triangle without area in its current position stops the
// run.
void tres19(const ele19_set& set, const rmat& coora, rvec& tresi);

// deltc lowered to every element's stability limit 0.5 L^2 rho tmscal c / k
// of its lumped heat system on the current positions (c and k at the mean
// temperature); an element that does not conduct sets no limit.
void tdel19(const ele19_set& set, double& deltc, const rmat& coora);

}  // namespace vosk::ele19_db
