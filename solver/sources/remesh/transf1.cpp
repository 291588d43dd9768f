/*
 * Interpolates nodal averages of the old mesh at the Gauss points of the new elements. The shape
 * functions are worked out once, before the loop; each point's coordinates are then summed from
 * its element's nodes, and the locator returns the old triangle and area coordinates that weight
 * three columns of strnd.
 */
#include "remesh/transf1.h"

#include <vector>

#include "auxil/shape_functions.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/trian.h"

namespace vosk {

void transf1(int ne_new, int nnod, int ng, const rmat& coorn, const rmat& coora, const imat& l_old, const imat& l_new,
             rmat& sg_new, const rmat& strnd) {
  if (ne_new <= 0) return;
  const int ndime = ctrl_db::ndime;
  const int nvarg = int(strnd.size(1));
  if (nnod != 3 && nnod != 4) runen3("TRANSF1: new elements must have 3 or 4 nodes");
  if ((nnod == 3 && ng != 1) || (nnod == 4 && ng != 4 && ng != 1))
    runen3("TRANSF1: a new element has 1 Gauss point (3 nodes) or 1 or 4 (4 nodes)");
  // The product is formed in ptrdiff_t, so a large mesh cannot overflow int here.
  if (sg_new.size(1) < nvarg || sg_new.size(2) < std::ptrdiff_t(ng) * ne_new)
    runen3("TRANSF1: the array of the new Gauss-point values is too small");

  // Shape functions at the Gauss points, s in the outer loop, t in the inner.
  double shape[4][4] = {}, deriv[8];
  if (nnod == 4 && ng == 1) {
    shape3(deriv, shape[0], 0.0, 0.0, 4);  // one point at the centre
  } else if (nnod == 4) {
    // This is 1/sqrt(3), the abscissa of the two-point Gauss rule. The points run (-a,-a), (-a,a),
    // (a,-a), (a,a), and this order decides which column of sg_new each one fills.
    const double a = 0.577350269189626;
    const double posgp[2] = {-a, a};
    int ig = 0;
    for (double s : posgp)
      for (double t : posgp) shape3(deriv, shape[ig++], s, t, 4);
  } else {
    shape3(deriv, shape[0], 0.333333333333333, 0.333333333333333, 3);
  }

  point_locator where(l_old, coora, ndime, coorn, int(coorn.size(2)));
  const int numpn = int(coorn.size(2));
  if (strnd.size(2) < where.max_node()) runen3("TRANSF1: the nodal averages do not cover the old mesh");
  std::vector<double> ftot(static_cast<std::size_t>(nvarg));
  int k = 0, ie_old = 0, l[3];
  double ar[3], xn[3];
  for (int ie = 1; ie <= ne_new; ++ie) {
    const double* xx[4];
    for (int m = 0; m < nnod; ++m) {
      const int n = l_new(m + 1, ie);
      if (n < 1 || n > numpn)
        runen3("TRANSF1: new element " + std::to_string(ie) + " names a node outside the new mesh");
      xx[m] = coorn.ptr(1, n);
    }
    for (int ig = 0; ig < ng; ++ig) {
      // Counts on across elements and is the column written below: with ng = 4, the second point
      // of element 3 goes to column 10.
      ++k;
      for (int j = 0; j < ndime; ++j) {
        double x = 0.0;
        for (int m = 0; m < nnod; ++m) x += shape[ig][m] * xx[m][j];
        xn[j] = x;
      }
      where.place(xn, ie, ie_old, l, ar);
      const double* s1 = strnd.ptr(1, l[0]);
      const double* s2 = strnd.ptr(1, l[1]);
      const double* s3 = strnd.ptr(1, l[2]);
      for (int i = 0; i < nvarg; ++i) {
        double f = 0.0;
        f += ar[0] * s1[i];
        f += ar[1] * s2[i];
        f += ar[2] * s3[i];
        ftot[std::size_t(i)] = f;
      }
      double* out = sg_new.ptr(1, k);
      for (int i = 0; i < nvarg; ++i) out[i] = ftot[std::size_t(i)];
    }
  }
}

}  // namespace vosk
