// Fibre micro-buckling: critical stresses, constants, new shapes.
#include "matdb/fibre_buckling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "input/fio.h"
#include "input/fmt.h"
#include "matdb/fibre_arc.h"

namespace vosk {

namespace {

constexpr double buck_pi = std::numbers::pi;

double fibre_area(double r) { return buck_pi * r * r; }
double fibre_inertia(double r) { return buck_pi * std::pow(r, 4) / 4.0; }

// The stiffness reduction r = Ef/(Eeff + Ef) written as the series modulus
// of Eeff and Ef over Ef, taken from 1.
double stiffness_reduction(double eeff, double ef) { return 1.0 - (1.0 / (1.0 / eeff + 1.0 / ef)) / ef; }

}  // namespace

void buck_stress(double emat, double efib, double rfib, double ampl, double wlen, double& scrit, double& lcrit) {
  // The straight-fibre values come first; a misalignment can only lower the load taken from them.
  // The foundation modulus divides here, so emat must not be zero.
  const double a = fibre_area(rfib), ei = efib * fibre_inertia(rfib);
  lcrit = buck_pi * std::pow(ei / emat, 0.25);
  double scr = 2.0 * std::sqrt(emat * ei) / a;
  if (ampl != 0.0) {
    const double q4 = wlen / 4.0;
    const double r = (ampl * ampl + q4 * q4) / (2.0 * ampl);
    const double alpha = std::asin(std::min(1.0, q4 / r));
    const double q = (alpha / buck_pi) * (alpha / buck_pi);
    const double eir = ei / (r * r), r2k = r * r * emat;
    auto load = [&](int n) {
      const double n2 = double(n) * n, t = 1.0 - n2 / q;
      return q * (t * t * eir + r2k) / (n2 * (eir / r2k + 1.0));
    };
    // the mode of least load; n stops one above it
    double p = load(2);
    // For large n the load grows with n squared, so the search ends. Loads of 5, 4 and 6 for n =
    // 2, 3 and 4 leave p = 4 and n = 4.
    int n = 3;
    for (double pn = load(n); pn < p; pn = load(++n)) p = pn;
    const double scrc = p / a;
    if (scr > scrc) {
      scr = scrc;
      lcrit = wlen / (2.0 * n);
    }
  }
  scrit = -scr;
}

int fibuck_ctes(double* fbvar) {
  const fibre_record fb{fbvar};
  double s7 = 0.0, s8 = 0.0, s9 = 0.0;
  if (fb(2) != 0.0) {
    // The arc solution is linear in the strain, so this value cancels: sij is divided by it and
    // eeff does not depend on it.
    constexpr double strain = 0.01;
    double eeff = 0.0, sij = 0.0, fdisp[2] = {0.0, 0.0};
    int ierr = 0;
    cuber(fb(1), fb(2), fb(3), fb(4), fb(5), fb(6), strain, eeff, sij, fdisp, ierr);
    if (ierr != 0) return 1;
    s7 = sij / strain;
    s8 = stiffness_reduction(eeff, fb(6));
    double lcrit = 0.0;
    buck_stress(fb(4), fb(6), fb(1), fb(2), fb(3), s9, lcrit);
  }
  // The slots are written only after cuber has succeeded, which keeps the record whole on failure.
  // A straight fibre gets zeros here.
  fb(7) = s7;
  fb(8) = s8;
  fb(9) = s9;
  fb(10) = 0.0;
  return 0;
}

void newfibshape(double lcr, double stra, double k, double e, double i, double a, double& ampli, double& perio,
                 int& ierr) {
  (void)i;
  // The half opening angle starts just below a quarter turn, where the tangent in l would blow up.
  double t = buck_pi / 2.0 - 0.05;
  for (int it = 0;; ++it) {
    const double st = std::sin(t), ct = std::cos(t);
    // The radius follows from the angle because the chord is held at (1 - stra) lcr.
    const double r = (1.0 - stra) * lcr / (2.0 * st);
    const double l = std::log(std::tan(buck_pi / 4.0 + t / 2.0));
    const double f = r * r * k * (t - ct * l) - a * e * (lcr - 2.0 * t * r) / lcr;
    if (f < 1e-15) {
      // Sagitta and twice the chord, the same geometry make_arc uses to rebuild the arc from slots
      // 2 and 3.
      ampli = (1.0 - ct) * r;
      perio = 4.0 * r * st;
      return;
    }
    if (it == 100) break;  // the 101st residual still too large
    const double rp = -r * ct / st;
    // The slope of l is 1/ct, so the derivative of t - ct l reduces to st l.
    const double df = 2.0 * r * rp * k * (t - ct * l) + r * r * k * st * l + (a * e / lcr) * (2.0 * r + 2.0 * t * rp);
    t -= f / df;
  }
#pragma omp critical(vosk_message_block)
  {
    fio::screen(fmt::ld("No solution has been found for the new fibre position"));
    fio::screen(fmt::ld("in the straight fibre buckling problem"));
  }
  ierr = 1;
}

void hasbuckled(double stran, double stres, double* fbvar, int& ierr) {
  const fibre_record fb{fbvar};
  // Strain scaled back linearly to the critical stress: -0.02 at -2000 with a critical -1000 gives
  // 0.01. It must be read before fibuck_ctes overwrites slot 9, and stres must not be zero.
  const double eb = std::abs(fb(9) * stran / stres);
  const double a = fibre_area(fb(1)), in = fibre_inertia(fb(1));
  double lcr = 0.0;
  if (fb(2) == 0.0) {
    lcr = buck_pi * std::pow(fb(6) * in / fb(4), 0.25);
  } else {
    double scrit = 0.0;
    buck_stress(fb(4), fb(6), fb(1), fb(2), fb(3), scrit, lcr);
  }
  double ampli = 0.0, perio = 0.0;
  int st = 0;
  newfibshape(lcr, eb, fb(4), fb(6), in, a, ampli, perio, st);
  if (st == 0) {
    fb(2) = ampli;
    fb(3) = perio;
  } else {
    ierr = 1;
  }
  // fibuck_ctes clears slot 10, but new_misal needs it for its next increment.
  const double keep = fb(10);
  if (fibuck_ctes(fbvar) != 0) ierr = 1;
  fb(10) = keep;
  // buck_stress returns a negative value; the positive sign stops new_misal from recomputing it.
  fb(9) = std::abs(fb(9));
}

void new_misal(double tstra, double* fbvar, int& ierr) {
  const fibre_record fb{fbvar};
  const double de = tstra - fb(10);
  if (de == 0.0) return;  // nothing moved since the last update
  const bool wavy = fb(2) != 0.0;
  if (wavy) {
    double eeff = 0.0, ts = 0.0, fdisp[2] = {0.0, 0.0};
    int st = 0;
    cuber(fb(1), fb(2), fb(3), fb(4), fb(5), fb(6), de, eeff, ts, fdisp, st);
    if (st != 0) {
      ierr = 1;
      return;
    }
    // Arc and straight fibre act in series, so the softer arc takes the larger share of the
    // strain: eeff = ef / 3 gives 0.75.
    const double ef = fb(6), sf = ef / (ef + eeff);
    fb(2) += sf * fdisp[1];
    // fdisp[0] belongs to a quarter wave, hence the factor 4.
    fb(3) += 4.0 * sf * fdisp[0];
    // the mean shear per unit strain; at a zero total strain it has no
    // value and the last one stays
    if (tstra != 0.0) fb(7) = (sf * ts + fb(7) * fb(10)) / tstra;
    fb(8) = stiffness_reduction(eeff, ef);
    // Stored after the shear update, which needs the old total: 200 at 0.01 plus an increment of 1
    // gives 150 at 0.02.
    fb(10) = tstra;
  }
  if (fb(9) <= 0.0) {
    if (wavy) {
      double lcrit = 0.0;
      buck_stress(fb(4), fb(6), fb(1), fb(2), fb(3), fb(9), lcrit);
    } else {
      fb(9) = 0.0;
    }
  }
}

}  // namespace vosk
