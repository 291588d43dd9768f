// The gyroscopic term of the nodes that turn with a nodal system of their
// own: rigid-body masters and any node whose three rotations are equations
// in its nodal axes, where the equation masses are the inertia about those
// axes (a rigid body's principal moments).
#pragma once

#include "auxil/farray.h"

namespace vosk {

// After the central-difference update of the step has given every equation
// its mid-step velocity veloc and its increment ddisp = veloc dtime, the
// body-axis angular velocities w of each such node are made to satisfy
// Euler's equations in the form that keeps the angular momentum of a free
// body: exp(dtime w) I w = I w0 + dt2 M, where the right-hand side is what
// the update without the term gave (I the diagonal of the inverse masses
// ymass, w0 the last velocities, M the moment of the step). The node's
// system turns by exp(dtime w) in the position update, so the angular
// momentum in space, its system times I w, changes by exactly dt2 times the
// moment in space. The equation is solved by fixed-point iteration. Nodes
// whose three inertias are equal, or whose momentum lies along the rotation
// (a spin about a principal axis), have no term and keep their velocities
// bit for bit, and so do nodes with a rotation that has only the stand-in
// mass of an equation without mass. Serial, in node order; nothing is
// allocated.
void gyroscopic(double dtime, const rvec& ymass, rvec& veloc, rvec& ddisp);

}  // namespace vosk
