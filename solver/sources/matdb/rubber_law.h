// The strain energy of a rubber (type 6) material by its model code
// (matdef(8)), decoded from pr(12) = prope(7:18): the invariant derivatives
// of the isochoric energy and the volumetric pressure and stiffness. It
// holds only the decoded constants of one call, so the element loops build
// it per call from their parallel regions.
#pragma once

namespace vosk {

// The strain energy of one model code, decoded from pr(12) at each call
// (no state between calls).
struct rub_law {
  enum family { invariant, arruda, ogden, hyperfoam, none } fam = none;
  // polynomial coefficients C10, C01, C20, C11, C02, C30, C21, C12, C03 (the
  // Mooney-Rivlin, neo-Hooke and reduced forms are polynomials with some of
  // them 0); Arruda-Boyce series c1..c5
  double c10 = 0, c01 = 0, c20 = 0, c11 = 0, c02 = 0, c30 = 0, c21 = 0, c12 = 0, c03 = 0;
  double ab[5] = {0, 0, 0, 0, 0};
  int nog = 0;  // Ogden terms
  double mu[3] = {0, 0, 0}, al[3] = {0, 0, 0};
  // volumetric law: 1 Arruda-Boyce, 2 (J - 1)^2/(2D), 3 polynomial in
  // (J - 1)^2 with nd terms
  int vol = 0, nd = 1;
  double d[3] = {1, 1, 1};
  int foam = 0;  // the hyperfoam code of the stop text

  rub_law(const double* pr, int model) {
    if (model == 14) model = 12;  // Yeoh: the reduced polynomial of order 3
    if (model == 1) {
      fam = arruda;
      for (int k = 0; k < 5; ++k) ab[k] = pr[3 + k];
      vol = 1;
      d[0] = pr[2];
    } else if (model == 2 || model == 3) {
      fam = invariant;
      c10 = pr[0];
      if (model == 2) c01 = pr[1];
      vol = 2;
      d[0] = pr[2];
    } else if (model >= 4 && model <= 6) {
      fam = ogden;
      nog = model - 3;
      for (int k = 0; k < nog; ++k) {
        mu[k] = pr[2 * k];
        al[k] = pr[2 * k + 1];
      }
      vol = 2;
      d[0] = pr[9];
    } else if (model >= 7 && model <= 12) {
      fam = invariant;
      const bool full = model <= 9;
      nd = full ? model - 6 : model - 9;
      c10 = pr[0];
      if (full) c01 = pr[1];
      if (nd >= 2) {
        c20 = pr[2];
        if (full) {
          c11 = pr[3];
          c02 = pr[4];
        }
      }
      if (nd == 3) {
        c30 = pr[5];
        if (full) {
          c21 = pr[6];
          c12 = pr[7];
          c03 = pr[8];
        }
      }
      vol = 3;
      for (int k = 0; k < nd; ++k) d[k] = pr[9 + k];
    } else if (model >= 15 && model <= 17) {
      fam = hyperfoam;
    }
  }

  // dW/dI1, dW/dI2 and the second derivatives at the invariants (i1, i2).
  void derivatives(double i1, double i2, double& w1, double& w2, double& w11, double& w12, double& w22) const {
    if (fam == arruda) {
      w1 = ab[0] + i1 * (ab[1] + i1 * (ab[2] + i1 * (ab[3] + i1 * ab[4])));
      w11 = ab[1] + i1 * (2.0 * ab[2] + i1 * (3.0 * ab[3] + i1 * 4.0 * ab[4]));
      w2 = w12 = w22 = 0.0;
      return;
    }
    const double a = i1 - 3.0, m = i2 - 3.0;
    w1 = c10 + 2.0 * c20 * a + c11 * m + 3.0 * c30 * a * a + 2.0 * c21 * a * m + c12 * m * m;
    w2 = c01 + c11 * a + 2.0 * c02 * m + c21 * a * a + 2.0 * c12 * a * m + 3.0 * c03 * m * m;
    w11 = 2.0 * c20 + 6.0 * c30 * a + 2.0 * c21 * m;
    w12 = c11 + 2.0 * c21 * a + 2.0 * c12 * m;
    w22 = 2.0 * c02 + 2.0 * c12 * a + 6.0 * c03 * m;
  }

  // q = J dU/dJ of the volumetric energy U.
  double volumetric(double j) const {
    switch (vol) {
      case 1:
        return (j * j - 1.0) / d[0];
      case 2:
        return j * (j - 1.0) / d[0];
      case 3: {
        const double e2 = (j - 1.0) * (j - 1.0);
        double s = 1.0 / d[0];
        if (nd >= 2) s += 2.0 * e2 / d[1];
        if (nd == 3) s += 3.0 * e2 * e2 / d[2];
        return 2.0 * j * (j - 1.0) * s;
      }
      default:
        return 0.0;
    }
  }

  // d2U/dJ2 of the volumetric energy U.
  double volumetric2(double j) const {
    switch (vol) {
      case 1:
        return (1.0 + 1.0 / (j * j)) / d[0];
      case 2:
        return 1.0 / d[0];
      case 3: {
        const double e2 = (j - 1.0) * (j - 1.0);
        double s = 1.0 / d[0];
        if (nd >= 2) s += 6.0 * e2 / d[1];
        if (nd == 3) s += 15.0 * e2 * e2 / d[2];
        return 2.0 * s;
      }
      default:
        return 0.0;
    }
  }
};

}  // namespace vosk
