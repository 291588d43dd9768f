// Rigid bodies with a master node (element type RIGID): the coding of a
// body's nodes as dependent on the master at a numbering, and the placement
// of the master at the body's centre of mass once the masses are lumped.
// The node-defined rigid bodies of the kinematic conditions use the same
// services, each body handed over as one element.
#pragma once

#include "auxil/farray.h"

namespace vosk::ele10_db {

// Codes the nodes of nelem elements of nnode nodes (lnods(nnode, nelem),
// internal numbers) as dependent on master node nmast: every node whose
// first code in ifpre (ndofn rows) is 0 or more gets -10000000 - nmast in
// all its codes and is counted in ndumn. The master's codes become 0 and,
// when the model has rotational degrees of freedom, it is flagged for a
// nodal system (otherwise the listing gets a warning that the body cannot
// rotate). Nothing is coded when nmast is 0. With heat set in a thermal
// model the first temperature code of every node becomes active.
void acvd10(int nnode, int ndime, int nelem, int& ndumn, const imat& lnods, int nmast, int ndofn, imat& ifpre,
            bool heat);

// Forms the body of master nmast and slave nodes slaves[0 .. nnode-1]
// (internal numbers) from their lumped masses npo_db::emass: the master is
// moved to the centre of mass and, in 3-D with a nodal system, its axes are
// turned to the principal axes of the body's inertia about it. A body
// without mass whose master has none either stops the run.
void rigbdy(int nmast, const int* slaves, int nnode);

}  // namespace vosk::ele10_db
