/*
 * Turns the strain increment by the angle into the axes of the layer's matrix, multiplies it there
 * and adds the stress increment, turned back, to the stress held in element axes. Only increments
 * are rotated, so the accumulated stress stays in one frame throughout.
 */
#include "matdb/stre15.h"

#include <cmath>

#include "input/fio.h"
#include "input/fmt.h"

namespace vosk {

void stre15(int mtype, const double* dstra, double* gausv, const double* prope, int ielem, int& ierr,
            double angle, bool aniso, int nvare, stress_stop& stop) {
  (void)ierr;
  (void)aniso;
  (void)nvare;
  if (mtype != 5) {
    fio::screen(fmt::ld(" matyp ", mtype));
    stop.raise(stress_stop::kind::bad_layer, ielem, mtype);
    return;
  }
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double c2 = cs * cs, s2 = sn * sn, sc = cs * sn;
  const double e1 = dstra[0], e2 = dstra[1], g = dstra[2];
  // Strain in the composite's axes.
  const double m1 = c2 * e1 + s2 * e2 + sc * g;
  const double m2 = s2 * e1 + c2 * e2 - sc * g;
  // Engineering shear doubles the normal-strain term here and halves the shear share in m1 and m2.
  // At 45 degrees e1 = 0.001 alone gives m1 = m2 = 0.0005 and mg = -0.001.
  const double mg = 2.0 * sc * (e2 - e1) + (c2 - s2) * g;
  // Stress increment there.
  const double* p = prope;
  const double d1 = p[0] * m1 + p[3] * m2 + p[6] * mg;
  const double d2 = p[1] * m1 + p[4] * m2 + p[7] * mg;
  const double d3 = p[2] * m1 + p[5] * m2 + p[8] * mg;
  // Back to the element axes.
  gausv[0] += c2 * d1 + s2 * d2 - 2.0 * sc * d3;
  gausv[1] += s2 * d1 + c2 * d2 + 2.0 * sc * d3;
  gausv[2] += sc * d1 - sc * d2 + (c2 - s2) * d3;
}

}  // namespace vosk
