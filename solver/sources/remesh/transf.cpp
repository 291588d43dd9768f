/*
 * Interpolates a nodal field at the new nodes: a point_locator built over the old triangles gives
 * three old nodes and three area coordinates for each new node, and these weight the old columns.
 */
#include "remesh/transf.h"

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/trian.h"

namespace vosk {

void transf(int numpn, const rmat& coorn, const rmat& coora, const imat& l_old, const rmat& v_old, rmat& v_new,
            ivec* elemp) {
  const int ndofn = ctrl_db::ndofn;
  v_new.allocate(ndofn, numpn);
  if (elemp) elemp->allocate(numpn);
  if (numpn <= 0) return;
  point_locator where(l_old, coora, ctrl_db::ndime, coorn, numpn);
  // Tested once against the largest node number in the old elements, so the column reads in the
  // loop need no check of their own.
  if (v_old.size(1) < ndofn || v_old.size(2) < where.max_node())
    runen3("TRANSF: the nodal field does not cover the old mesh");
  int ie = 0, l[3];
  double ar[3];
  for (int ip = 1; ip <= numpn; ++ip) {
    where.place(coorn.ptr(1, ip), ip, ie, l, ar);
    const double* v1 = v_old.ptr(1, l[0]);
    const double* v2 = v_old.ptr(1, l[1]);
    const double* v3 = v_old.ptr(1, l[2]);
    double* v = v_new.ptr(1, ip);
    for (int i = 0; i < ndofn; ++i) v[i] = ar[0] * v1[i] + ar[1] * v2[i] + ar[2] * v3[i];
    if (elemp) (*elemp)(ip) = ie;
  }
}

}  // namespace vosk
