// Layer stresses of the initial values turned into plastic strains.
#include "lbst/rf_initial_values.h"

#include "lbst/rotation_free_kernels.h"

namespace vosk {

// The layer values are in the element's material axes, and the plastic
// strains are computed there: nothing is rotated. The elastic constants are
// those of the plane-stress law of a SHELL2 section on material type 1 or 5;
// for any other section only zero stresses can be converted (the plastic
// strain is then the current strain).
void rf_stresses_to_strains(rmat& gausv, const mat_dba::section& sec, const double* stran, const double* kap,
                            double lb, std::string_view sname, std::string_view who) {
  const int nlayr = sec.iprop(1);
  const double thick = sec.rprop(1);
  // An element without layer variables holds no given stresses.
  if (gausv.size() == 0 || gausv.size(1) < 3 || gausv.size(2) < nlayr) return;

  const mat_dba::mater* mat = sec.mtbas;
  const int mtype = mat ? mat->mtype : 0;
  double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
  if (sec.secty == 12 && mtype == 1 && mat->prope.size() >= 10) {
    c1 = mat->prope(7);
    c2 = mat->prope(8);
    c3 = mat->prope(9);
    c4 = mat->prope(10);
  } else if (sec.secty == 12 && mtype == 5 && mat->props.size() >= 9) {
    c1 = mat->props(1);  // entries 11, 12, 22 and 33 of the 3 x 3 matrix, by columns
    c2 = mat->props(2);
    c3 = mat->props(5);
    c4 = mat->props(9);
  }
  const double det = c1 * c3 - c2 * c2;
  const bool elastic = det != 0.0 && c4 != 0.0;
  const double detc = elastic ? 1.0 / det : 0.0;
  if (!elastic) {
    for (int k = 1; k <= nlayr; ++k)
      for (int i = 1; i <= 3; ++i)
        if (gausv(i, k) != 0.0)
          runen3(std::string(who) + ": INITIAL STRESSES CANNOT BE CONVERTED IN SET " + std::string(trim(sname)) +
                 ", MATERIAL TYPE " + std::to_string(mtype));
  }

  const double hc = thick * lb, dz = hc / nlayr;
  for (int k = 1; k <= nlayr; ++k) {
    const double z = -hc / 2.0 + (k - 0.5) * dz;
    double m[3];
    for (int c = 0; c < 3; ++c) m[c] = stran[c] + z * kap[c];
    double r1 = 0.0, r2 = 0.0, lbp[2] = {0.0, 0.0};
    int ierr = 0;
    lgst14(m, r1, r2, lbp, who, ierr);
    if (!elastic) {  // every stress is 0 here
      for (int c = 1; c <= 3; ++c) gausv(c, k) = m[c - 1];
      continue;
    }
    const double s1 = gausv(1, k), s2 = gausv(2, k), s3 = gausv(3, k);
    gausv(1, k) = m[0] - (c3 * s1 - c2 * s2) * detc;
    gausv(2, k) = m[1] - (c1 * s2 - c2 * s1) * detc;
    gausv(3, k) = m[2] - s3 / c4;
  }
}

}  // namespace vosk
