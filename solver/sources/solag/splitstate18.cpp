// The state that the four children of a split element take over from their
// parent: stresses, effective deformation data and internal variables,
// every Gauss point of child c from the parent's point vaux12(c); then the
// parent leaves the mesh and releases its Gauss-point arrays. The geometric
// arrays of the children stay zero until the set's Gauss-point
// initialisation computes them (their gauss flag is false).
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "solag/split18.h"

namespace vosk::ele18_db {

namespace {

// vaux12(c): the parent's Gauss point whose values child c takes.
constexpr fvec<int, 4> vaux12{{3, 1, 4, 2}};

// The columns of a (rows, points) array of the parent that a child copies
// exist there.
bool splitst_has(const rmat& a, int rows, int point) {
  return a.allocated() && a.size(1) >= rows && a.size(2) >= point;
}
bool splitst_has(const rarr3& a, int rows, int cols, int point) {
  return a.allocated() && a.size(1) >= rows && a.size(2) >= cols && a.size(3) >= point;
}

void splitst_child(const ele18_set& s, const ele18& parent, ele18& child, int c, int nvar, int mtype) {
  const int ngaus = s.ngaus;
  // The material axes that the element card gave go with the element.
  child.angle = parent.angle;
  if (parent.exist_gsp0) {
    child.exist_gsp0 = true;
    child.g0.allocate(3, 3, ngaus);
    child.geff.allocate(3, 3, ngaus);
    child.stran0.allocate(6, ngaus);
    child.straneff.allocate(6, ngaus);
    child.tstran0.allocate(2, ngaus);
    child.tstraneff.allocate(2, ngaus);
  }
  if (s.shell) {
    child.nfdas.allocate(2, 8, 4);
    child.jacin.allocate(2, 2, ngaus);
  }
  const bool internal = parent.gausv.allocated();
  if (internal) child.gausv.allocate(int(parent.gausv.size(1)), ngaus);

  const int sp = vaux12(c);
  for (int ig = 1; ig <= ngaus; ++ig) {
    for (int i = 1; i <= 6; ++i) {
      child.stint(i, ig) = parent.stint(i, sp);
      child.st2pk(i, ig) = parent.st2pk(i, sp);
    }
    if (child.exist_gsp0) {
      if (splitst_has(parent.geff, 3, 3, sp))
        for (int j = 1; j <= 3; ++j)
          for (int i = 1; i <= 3; ++i) child.geff(i, j, ig) = parent.geff(i, j, sp);
      if (splitst_has(parent.straneff, 6, sp))
        for (int i = 1; i <= 6; ++i) child.straneff(i, ig) = parent.straneff(i, sp);
      if (splitst_has(parent.tstraneff, 2, sp))
        for (int i = 1; i <= 2; ++i) child.tstraneff(i, ig) = parent.tstraneff(i, sp);
    }
    if (internal && parent.gausv.size(2) >= sp)
      for (int i = 1; i <= int(parent.gausv.size(1)); ++i) child.gausv(i, ig) = parent.gausv(i, sp);
  }
  child.presseff = parent.presseff;

  // The smoothed forming-limit variable of type 1 is rebuilt on the new
  // mesh.
  const int clear = nvar - 3;
  if (internal && mtype == 1 && mat_dba::nsmoothpoints > 1 && outp_db::tfdpost && ngaus > 0 && clear >= 1 &&
      clear <= child.gausv.size(1))
    for (int ig = 1; ig <= ngaus; ++ig) child.gausv(clear, ig) = 0.0;
}

}  // namespace

void splitstate18(ele18_set& elset, int q) {
  ele18& parent = *elset.pelems(q).p;
  int nvar = 0, mtype = 0;
  if (parent.matno >= 1 && parent.matno <= mat_dba::psecs.size() && mat_dba::psecs(parent.matno).p) {
    const mat_dba::section& sec = *mat_dba::psecs(parent.matno).p;
    if (sec.iprop.size() >= 2) nvar = sec.iprop(2);
    if (sec.mtbas) mtype = sec.mtbas->mtype;
  }
  for (int c = 1; c <= 4; ++c) splitst_child(elset, parent, *elset.pelems(parent.children(c)).p, c, nvar, mtype);

  parent.active = false;
  parent.exist_gsp0 = false;
  for (rmat* a : {&parent.gausv, &parent.stran0, &parent.straneff, &parent.tstran0, &parent.tstraneff})
    a->deallocate();
  for (rarr3* a : {&parent.nfdas, &parent.jacin, &parent.g0, &parent.geff}) a->deallocate();
  // The fixed arrays of the record cannot be released: cleared, as an
  // element without geometry.
  parent.dvol = {};
  parent.cartd = {};
  parent.stint = {};
  parent.st2pk = {};
}

}  // namespace vosk::ele18_db
