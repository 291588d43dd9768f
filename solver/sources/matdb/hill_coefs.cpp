#include "matdb/hill_coefs.h"

#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::mat_dba {

namespace {

// Hill 1990 constants a, b and (when BIUNI is not given) the biaxial ratio
// from the r-values and the exponent m; slots 16 to 19 and 9.
void hill90_constants(rvec& ppr, double m, double r0, double r45, double r90) {
  ppr(16) = m;
  ppr(17) = 2.0 * r45 + 1.0;
  const double a = (r0 - r90) * (1.0 - (m - 2.0) * r45 / 2.0) / (r0 + r90 - (m - 2.0) * r0 * r90);
  const double b = m * ((r0 + r90) * r45 - 2.0 * r0 * r90) / ((m - 2.0) * r0 * r90 - (r0 + r90));
  ppr(18) = a;
  ppr(19) = b;
  if (ppr(9) == 0.0) ppr(9) = 0.5 * std::pow(2.0 * (r45 + 1.0) - 2.0 * a + b, 1.0 / m);
}

// The Hill 1979 weights of |s1+s2|^m and |s1-s2|^m for an average r-value r.
void hill79_constants(rvec& ppr, double r) {
  if (ppr(16) == 0.0) ppr(16) = 2.0;
  ppr(17) = 0.5 / (1.0 + r);
  ppr(18) = ppr(17) * (2.0 * r + 1.0);
}

void write_coefficients(const char* label, const rvec& ppr, int first) {
  std::string line = label;
  for (int k = first; k < first + 6; ++k) line += fmt::E(ppr(k), 14, 6);
  wline(lispa0::lures, line);
}

// Hill 1948 from strength ratios and r-values (see cohill).
void hill48(rvec& ppr, int assoc, int matno) {
  const double s90 = ppr(8), sb = ppr(9), s45 = ppr(11);
  const double rm = ppr(12), r0 = ppr(13), r45 = ppr(14), r90 = ppr(15);
  const bool strengths = s90 != 0.0;
  const bool rdata = rm > 0.0 || r0 > 0.0 || r45 > 0.0 || r90 > 0.0;

  // Yield function from the strength ratios, G + H = 1 (the rolling-direction
  // strength is the reference).
  if (strengths) {
    const double h = 1.0 / (s90 * s90);
    double e = 1.0, o = 1.0;
    if (sb != 0.0) e = (h + 1.0 - 1.0 / (sb * sb)) * s90;
    if (s45 != 0.0 && sb == 0.0) {
      // H = P solves r0 + 2*r45 + r90 = 4*c for the function that meets S90
      // and S45, c the average r-value (RM, else the mean of the directional
      // r-values, else 1).
      double c = 1.0;
      if (rdata) c = rm > 0.0 ? rm : (r0 + 2.0 * r45 + r90) / 4.0;
      const double k = 4.0 / (s45 * s45);
      double p = 0.5;
      bool found = false;
      for (int it = 0; it < 100; ++it) {
        const double q = 2.0 * p - 1.0 - h;
        const double res = p / (p - 1.0) + p / (p - h) + (k + q) / q + 4.0 * c + 1.0;
        if (!std::isfinite(res)) break;
        if (std::abs(res) < 1e-6) {
          found = true;
          break;
        }
        const double der = 1.0 / (p - 1.0) + 1.0 / (p - h) + 2.0 / q - p / ((p - 1.0) * (p - 1.0)) -
                           p / ((p - h) * (p - h)) - 2.0 * (k + q) / (q * q);
        p = p - res / der;
      }
      if (!found)
        runend("COHILL: no Hill 1948 coefficients meet S90, S45 and the r-value of material " +
               std::to_string(matno));
      e = 2.0 * p * s90;
      // 2N = 4/S45^2 - (F + G), with F + G = 1 + 1/S90^2 - 2H and H = P.
      o = std::sqrt(3.0) / std::sqrt(k + 2.0 * p - 1.0 - h);
    } else if (s45 != 0.0) {
      o = std::sqrt(3.0) * sb * s45 / std::sqrt(4.0 * sb * sb - s45 * s45);
    }
    const double hh = e / (2.0 * s90);
    const double ff = h - hh;
    const double gg = 1.0 - hh;
    ppr(16) = ff;
    ppr(17) = gg;
    ppr(18) = hh;
    ppr(19) = (4.0 * ff + gg + hh) / 2.0;
    ppr(20) = (4.0 * gg + ff + hh) / 2.0;
    ppr(21) = 3.0 / (2.0 * o * o);
    if (!rdata)
      for (int k = 16; k <= 21; ++k) ppr(k + 6) = ppr(k);
  }

  // Plastic potential from the r-values.
  if (rdata) {
    double q0 = rm, q45 = rm, q90 = rm;
    if (r0 != 0.0) {
      q0 = r0;
      q45 = r45;
      q90 = r90;
    }
    const double gp = 1.0 / (1.0 + q0);
    const double hp = q0 * gp;
    const double fp = hp / q90;
    ppr(22) = fp;
    ppr(23) = gp;
    ppr(24) = hp;
    ppr(25) = (4.0 * fp + gp + hp) / 2.0;
    ppr(26) = (4.0 * gp + fp + hp) / 2.0;
    ppr(27) = (q45 + 0.5) * (gp + fp);
    if (!strengths) {
      for (int k = 16; k <= 21; ++k) ppr(k) = ppr(k + 6);
    } else {
      // Scale the potential so that its equivalent stress at the measured
      // strengths is 1 on average (weights 1 at 0, 1 at 90, 2 at 45 degrees,
      // 1 biaxial).
      double sum = 1.0 + s90 * std::sqrt(fp + hp);
      double count = 2.0;
      if (s45 != 0.0) {
        sum += s45 * std::sqrt(fp + gp + 2.0 * ppr(27));
        count += 2.0;
      }
      if (sb != 0.0) {
        sum += sb * std::sqrt(fp + gp);
        count += 1.0;
      }
      const double scale = (sum / count) * (sum / count);
      for (int k = 22; k <= 27; ++k) ppr(k) = ppr(k) / scale;
    }
  }

  if (assoc == 1)
    for (int k = 16; k <= 21; ++k) ppr(k) = ppr(k + 6);

  wline(lispa0::lures, "Hill Coefs ");
  write_coefficients("Yield Function ", ppr, 16);
  write_coefficients("Potencial Function ", ppr, 22);
}

}  // namespace

void cohill(rvec& ppr, int yieldf, int assoc, int matno) {
  switch (yieldf) {
    case 2:  // MISES
      for (int k = 16; k <= 18; ++k) {
        ppr(k) = 0.5;
        ppr(k + 3) = 1.5;
        ppr(k + 6) = 0.5;
        ppr(k + 9) = 1.5;
      }
      break;
    case 3:  // HILL48
      hill48(ppr, assoc, matno);
      break;
    case 4: {  // HILL79
      double r = ppr(12);
      if (r == 0.0) r = ppr(13) != 0.0 ? (ppr(13) + 2.0 * ppr(14) + ppr(15)) / 4.0 : 1.0;
      hill79_constants(ppr, r);
      break;
    }
    case 5: {  // HILL90
      const double m = ppr(16) == 0.0 ? 2.0 : ppr(16);
      double r0 = 1.0, r45 = 1.0, r90 = 1.0;
      if (ppr(13) != 0.0) {
        r0 = ppr(13);
        r45 = ppr(14);
        r90 = ppr(15);
      } else if (ppr(12) != 0.0) {
        r0 = r45 = r90 = ppr(12);
      }
      hill90_constants(ppr, m, r0, r45, r90);
      ppr(20) = ppr(9) > 0.0 ? 2.0 * ppr(9) : 2.0;
      ppr(21) = m / 2.0 - 1.0;
      ppr(22) = std::sqrt(((r0 * r0 + 1.0) / ((r0 + 1.0) * (r0 + 1.0)) + 1.0) / 1.5);
      ppr(23) = m - 2.0;
      break;
    }
    default:
      break;
  }
}

void hillco(rvec& ppr, const ivec& def, const rvec& epr) {
  const double young = epr(1), poiss = epr(2);
  switch (def(3)) {
    case 3: {  // HILL48: alfa coefficients with the rolling direction as reference
      const double rm = ppr(12);
      double alfa2, alfa12, alfa3;
      if (rm != 0.0) {  // normal anisotropy
        alfa2 = 1.0;
        alfa12 = -rm / (1.0 + rm);
        alfa3 = 2.0 * (2.0 * rm + 1.0) / (1.0 + rm);
      } else {
        const double r0 = ppr(13), r45 = ppr(14), r90 = ppr(15);
        alfa2 = r0 * (1.0 + r90) / ((1.0 + r0) * r90);
        alfa12 = -r0 / (1.0 + r0);
        alfa3 = (2.0 * r45 + 1.0) * (r0 + r90) / (r90 * (1.0 + r0));
      }
      ppr(17) = alfa2;
      ppr(18) = alfa12;
      ppr(19) = alfa3;
      ppr(20) = (1.0 + alfa12) * young / (1.0 - poiss);
      ppr(21) = (alfa12 + alfa2) * young / (1.0 - poiss);
      ppr(22) = (1.0 - alfa12) * young / (1.0 + poiss);
      ppr(23) = (alfa2 - alfa12) * young / (1.0 + poiss);
      ppr(24) = young * alfa3 / (2.0 * (1.0 + poiss));
      if (rm != 0.0) {  // equal pairs
        ppr(25) = 2.0 * (ppr(20) + ppr(23));
        ppr(26) = 2.0 * ppr(21) * ppr(22);
      } else {
        ppr(25) = ppr(20) + ppr(21) + ppr(22) + ppr(23);
        ppr(26) = ppr(21) * ppr(22) + ppr(20) * ppr(23);
      }
      break;
    }
    case 4: {  // HILL79: the average r-value, no fall-back
      double r = ppr(12);
      if (r == 0.0) r = (ppr(13) + 2.0 * ppr(14) + ppr(15)) / 4.0;
      hill79_constants(ppr, r);
      break;
    }
    case 5: {  // HILL90: RM first, then the directional r-values
      const double m = ppr(16) == 0.0 ? 2.0 : ppr(16);
      double r0 = ppr(13), r45 = ppr(14), r90 = ppr(15);
      if (ppr(12) != 0.0) r0 = r45 = r90 = ppr(12);
      hill90_constants(ppr, m, r0, r45, r90);
      break;
    }
    default:
      break;
  }
}

}  // namespace vosk::mat_dba
