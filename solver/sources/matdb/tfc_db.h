// Triaxiality-fracture curves: fracture strain against stress triaxiality,
// identified by a label. The SOLAG internal-force loop looks up the curve its
// section names and divides each plastic-strain increment by the fracture
// strain at the current triaxiality; srch_tfc, eval_depst_tfd, extract_y and
// eval_triax_6 are therefore read-only, inline and allocate nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "auxil/farray.h"

namespace vosk::tfc_db {

struct tfc_tp {
  int lbl = 0;
  int npt = 0;
  int npth = 0;  // points of the second table th (nothing fills it)
  rmat cv;       // (2, npt): triaxiality, fracture strain
  rmat th;       // (2, npth)
  double lmm = 0.0;
  double lmps = 0.0;
  double lmls = 0.0;
  double lmt = 0.0;
  std::unique_ptr<tfc_tp> next;
  ~tfc_tp();
};

inline std::unique_ptr<tfc_tp> hptfc;
inline tfc_tp* tptfc = nullptr;
inline int ntfc = 0;

void reset();  // empties the list (tests; start of a run)

std::unique_ptr<tfc_tp> new_tfc();
void add_tfc(std::unique_ptr<tfc_tp> r, std::unique_ptr<tfc_tp>& head, tfc_tp*& tail);
void del_tfc(tfc_tp*& elm, std::unique_ptr<tfc_tp>& head, tfc_tp*& tail);

inline void srch_tfc(const std::unique_ptr<tfc_tp>& head, int lbl, bool& found, tfc_tp*& tfc) {
  for (tfc_tp* t = head.get(); t; t = t->next.get()) {
    if (t->lbl == lbl) {
      found = true;
      tfc = t;
      return;
    }
  }
  found = false;
  tfc = nullptr;
}

// Value at x on the segment seg, 2 by 2 column-major: seg[0], seg[1] the
// abscissae of ends 1 and 2, seg[2], seg[3] their ordinates. A vertical
// segment gives the smaller ordinate.
inline void extract_y(const double* seg, double x, double& y) {
  const double x1 = seg[0], x2 = seg[1], y1 = seg[2], y2 = seg[3];
  if (x1 == x2) {
    y = std::min(y1, y2);
    return;
  }
  const double m = (y2 - y1) / (x2 - x1);
  const double b = y1 - x1 * m;
  y = m * x + b;
}

// Fracture strain of the curve at triaxiality x: the end values beyond the
// first and last points, linear in between. A curve without points gives 0.
inline void eval_depst_tfd(double x, double& y, const tfc_tp& tfc) {
  const int n = tfc.npt;
  if (n < 1) {
    y = 0.0;
    return;
  }
  const double xmin = tfc.cv(1, 1), xmax = tfc.cv(1, n);
  if (x > xmin && x >= xmax) {
    y = tfc.cv(2, n);
    return;
  }
  if (x <= xmin) {
    y = x >= xmax ? tfc.cv(2, n) : tfc.cv(2, 1);
    return;
  }
  for (int id = 1; id <= n - 1; ++id) {
    if (x <= tfc.cv(1, id + 1)) {
      const double seg[4] = {tfc.cv(1, id), tfc.cv(1, id + 1), tfc.cv(2, id), tfc.cv(2, id + 1)};
      extract_y(seg, x, y);
      return;
    }
  }
  y = 0.0;
}

// Stress triaxiality of (sxx, syy, szz, sxy, sxz, syz): mean over equivalent
// stress; 0 for a mean stress within 1 stress unit of 0, plus or minus the
// largest double (never infinity) for an equivalent stress up to 1.
inline void eval_triax_6(const double* s, double& eta) {
  const double sm = (s[0] + s[1] + s[2]) / 3.0;
  const double seq = std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[0] - s[2]) * (s[0] - s[2]) +
                                      (s[1] - s[2]) * (s[1] - s[2])) +
                               3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
  if (std::abs(sm) <= 1.0) {
    eta = 0.0;
  } else if (seq <= 1.0) {
    eta = std::copysign(std::numeric_limits<double>::max(), sm);
  } else {
    eta = sm / seq;
  }
}

void dump_tfc();  // restart section, unit 50
void rest_tfc();  // restart section, unit 51

}  // namespace vosk::tfc_db

namespace vosk {

// Reads an optional TFCDEF block; lbl as for rdflc.
void rdtfc(int& lbl);

}  // namespace vosk
