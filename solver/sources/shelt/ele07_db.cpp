// The module tables of the six-node triangle and the small set operations
// of the SHELT sets.
#include "shelt/ele07_db.h"

#include <cmath>

#include "auxil/shape_functions.h"
#include "lbst/rf_set_tasks.h"

namespace vosk::ele07_db {

void reset() {
  drop_chain(head);
  tail = nullptr;
  dn = {};
  nfass = {};
  nfdas = {};
}

void tying_point(int k, double& xi, double& eta) {
  const double r3 = 1.7320508075688772;
  const double a = (1.0 - 1.0 / r3) / 2.0, b = (1.0 + 1.0 / r3) / 2.0;
  const double p[6][2] = {{a, 0.0}, {b, 0.0}, {b, a}, {a, b}, {0.0, b}, {0.0, a}};
  xi = p[k - 1][0];
  eta = p[k - 1][1];
}

void fill_tables() {
  double shape[6], deriv[12];
  for (int k = 1; k <= 6; ++k) {
    double xi = 0.0, eta = 0.0;
    tying_point(k, xi, eta);
    shape7(xi, eta, shape, deriv);
    for (int n = 1; n <= 6; ++n) {
      nfass(n, k) = shape[n - 1];
      nfdas(n, 1, k) = deriv[n - 1];
      nfdas(n, 2, k) = deriv[6 + n - 1];
    }
  }
  const double pts[4][2] = {{1.0 / 3.0, 1.0 / 3.0}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
  for (int k = 1; k <= 4; ++k) {
    shape7(pts[k - 1][0], pts[k - 1][1], shape, deriv);
    for (int n = 1; n <= 6; ++n) {
      dn(n, 1, k) = deriv[n - 1];
      dn(n, 2, k) = deriv[6 + n - 1];
    }
  }
}

void commv7(int indic, int& nelem, int& nreqs, int& narch, int& stype, int& ngaus, std::string& elsnam,
            int& nnode, ele07_set& elset) {
  bool logst = elset.logst;
  lists::comm(indic, nelem, nreqs, narch, elsnam, elset, logst);
  if (indic != 0) {
    stype = elset.stype;
    ngaus = elset.ngaus;
    nnode = elset.nnode;
  } else {
    elset.stype = stype;
    elset.ngaus = ngaus;
    elset.nnode = nnode;
  }
}

void secd07(const ele07* heade, int nelem, ivec& secs) { rf_sections(heade, nelem, secs); }

// Columns 1-2 belong to side 1-2 (xi values at P1, P2), 3-6 to side 2-3
// (xi and eta at P3, P4), 7-8 to side 3-1 (eta at P5, P6). The constants
// keep their printed digits.
void ap1tm7(double* ap1tr, double r, double s) {
  const double c1 = 1.732050808, c2 = 1.366025404, c3 = 0.366025403;
  const double m[8][2] = {{c2 - c1 * r - c2 * s, -c3 * r}, {c1 * r + c3 * s - c3, c2 * r},
                          {-c3 * s, -c2 * r},                {c3 * s, c2 * r},
                          {c2 * s, c3 * r},                  {-c2 * s, -c3 * r},
                          {c2 * s, c3 * r + c1 * s - c3},    {-c3 * s, c2 - c2 * r - c1 * s}};
  for (int j = 0; j < 8; ++j) {
    ap1tr[2 * j] = m[j][0];
    ap1tr[2 * j + 1] = m[j][1];
  }
}

}  // namespace vosk::ele07_db
