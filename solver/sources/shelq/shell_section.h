// What the force loops of the shells with rotations (SHELQ, SHELT) share:
// what they take of an element's section, loaded only when the section
// position changes from one element to the next, the report of a point
// without a thickness ratio, and the gather of an element's nodes and the
// assembly of its forces and surface share.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

struct shell_section {
  int matno = -1;       // position in mat_dba::psecs of the values held
  int matty = 0;        // section kind (secdef(3))
  bool plast = false;   // elastic-plastic (kind below 3, a plastic base material)
  int nlayr = 1;        // layers
  double thico = 0.0;   // initial thickness
  const double* dmatx = nullptr;  // rprop from 5 on: the elastic section data
  const double* props = nullptr;  // rprop from 11 (kind 0) or 20 on: the constitutive data

  // The values of the section at position m (nothing when they are held).
  void load(int m);
};

// What the critical steps of SHELQ and SHELT take of a section (its elastic
// stiffness, whatever the law), loaded when the section position changes
// from one element to the next.
struct shell_step_section {
  int matno = -1;
  double h = 0.0, rhoh = 0.0;  // the thickness and the mass per area
  // c the largest membrane stiffness of the section per unit thickness (E /
  // (1 - nu^2) for an isotropic one), nu the Poisson's ratio of its base
  // material (1 without one: c then bounds every strain's stiffness).
  double c = 0.0, nu = 1.0;

  void load(int m);
  // 5/6 of the shear modulus c (1 - nu) / 2 (without a Poisson's ratio the
  // largest, c / 2)
  double shear() const { return 5.0 / 12.0 * c * (nu < 1.0 ? 1.0 - nu : 1.0); }
};

// A point g of element numel whose thickness ratio has no value (the
// director in the surface, or vanished): one listing line naming the
// family, and istop = 1. The caller keeps the ratio of the last step.
void shell_collapsed_point(std::string_view family, int numel, int g, int& istop);

// The current coordinates x(3, nnode), directors t(3, nnode) and first two
// nodal axes lb(3, 2, nnode) of the nodes lnods(1..nnode) of an element.
void shell_gather(int nnode, const int* lnods, const rmat& coora, const rmat& euler, double* x, double* t,
                  double* lb);

// The forces and moments bmsig(5, nnode) of an element on the nodes
// lnods(1..nnode) into resid (rows 1-3 the global forces, 4-5 the moments
// about each node's first two axes); with top or bottom, the element's
// current thickness along each node's own director into coort or coorb,
// ifact counting two a node (the readers divide by it, which gives half
// the mean thickness).
void shell_assemble(int nnode, const int* lnods, const double* bmsig, double thick, const rmat& euler, rmat& resid,
                    bool top, bool bottom, rmat& coort, rmat& coorb, ivec& ifact);

}  // namespace vosk
