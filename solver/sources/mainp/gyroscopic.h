// The gyroscopic term of the nodes that turn with a nodal system of their
// own: rigid-body masters and any node whose three rotations are equations
// in its nodal axes, where the equation masses are the inertia about those
// axes (a rigid body's principal moments).
#pragma once

#include "auxil/farray.h"

namespace vosk {

// After the central-difference update of the step has given every equation
// its mid-step velocity veloc and its increment ddisp = veloc dtime, the
// body-axis momentum P = I w of each such node (I the inverse of the
// diagonal ymass, w0 = veloc the velocities the update gave) is carried
// through Euler's equations of the free turn, dP/dt = P x I^-1 P, by the
// midpoint rule (a fixed-point iteration), which keeps |P| and the energy of
// the turn; the node's system then turns about the midpoint velocity and by
// the small rotation that takes the new momentum exactly onto the old one,
// written as the increment ddisp of its rotations, so that the angular
// momentum in space, its system times P, changes only by the moment of the
// step. Nodes whose three inertias are equal, or whose momentum lies along
// the rotation (a spin about a principal axis), have no term and keep their
// velocities bit for bit, and so do nodes with a rotation that has only the
// stand-in mass of an equation without mass. Each node is independent: the
// nodes run in the explicit update's blocks, with the same bits on any
// thread count; nothing is allocated.
void gyroscopic(double dtime, const rvec& ymass, rvec& veloc, rvec& ddisp);

}  // namespace vosk
