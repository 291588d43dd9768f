// Return mapping of stress resultants onto the two-sheet yield surface of
// the Ilyushin type, shared by the shells with rotations.
//
// The in-plane membrane forces and moments are taken to a basis in which the
// isotropic quadratic form is diagonal; there each in-plane component i
// couples only its membrane force N_i with its moment M_i, so the return
// solves a 2x2 system per component instead of a general linear solve. The
// two sheets (signs +1 and -1 on the membrane-bending coupling) are handled
// by an active set: Newton iteration on the two plastic multipliers, with a
// sheet dropped when its multiplier turns negative and taken back when its
// yield value comes out positive again.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "shelq/shell_kernels.h"
#include "shrev/ele09_db.h"

namespace vosk {

namespace {

// The divisor of the diagonal basis (one unit in the last place below the
// double nearest to sqrt(2)).
constexpr double root2 = 1.414213562373095;
constexpr double signs[2] = {1.0, -1.0};
constexpr int max_passes = 100;

void j2_list(const std::string& s) {
  if (!j2sst9_quiet) wline(lispa0::lures, s);
}

// The report of a return that did not converge; f1, coefm and coenm without
// the thickness-ratio scaling of the caller.
void no_convergence(int nstre, int nn, double yistr, double ishar, double khard, double toler, double f1,
                    double coefn, double coefm, double coenm, const double* ddmat, double gkh, const double* pdmat,
                    double zeta, const double* pymat, double ambda, const double* strsg) {
  auto values = [](const char* head, const double* v, int n) {
    fmt::ld_item items[9] = {head, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) items[1 + i] = v[i];
    return fmt::ld_list(std::span<const fmt::ld_item>(items, std::size_t(n) + 1));
  };
  j2_list(fmt::ld(" nstre =", nstre, " nn =", nn));
  j2_list(fmt::ld("f1     = ", f1 / (ambda * ambda)));
  j2_list(fmt::ld("yistr  = ", yistr));
  j2_list(fmt::ld("ishar  = ", ishar));
  j2_list(fmt::ld("khard  = ", khard));
  j2_list(fmt::ld("toler  = ", toler));
  j2_list(fmt::ld("coefn  = ", coefn));
  j2_list(fmt::ld("coefm  = ", coefm * ambda * ambda));
  j2_list(fmt::ld("coenm  = ", coenm * ambda));
  j2_list(fmt::ld("gkh    = ", gkh));
  j2_list(fmt::ld("zeta   = ", zeta));
  j2_list(values("ddmat  = ", ddmat, nn));
  j2_list(values("pdmat  = ", pdmat, nn));
  j2_list(values("pymat  = ", pymat, nn));
  j2_list(" no convergence in radial RETURN algorithm ");
  j2_list(" input values were ");
  j2_list(fmt::ld(" lambda coef. ", ambda));
  j2_list(values(" stresses      ", strsg, nstre));
}

}  // namespace

void j2sdia(int nn, double* strsg) {
  if (nn == 3) {
    for (double* x : {strsg, strsg + 3}) {
      const double a = x[0], b = x[1];
      x[0] = (a + b) / root2;
      x[1] = (b - a) / root2;
    }
  } else if (nn == 2) {
    for (double* x : {strsg, strsg + 2}) {
      const double a = x[0], b = x[1];
      x[0] = (a + b) / root2;
      x[1] = (a - b) / root2;
    }
  }
}

void j2scar(int nn, double* strsg) {
  if (nn == 3) {
    for (double* x : {strsg, strsg + 3}) {
      const double a = x[0], b = x[1];
      x[0] = (a - b) / root2;
      x[1] = (a + b) / root2;
    }
  } else if (nn == 2) {
    for (double* x : {strsg, strsg + 2}) {
      const double a = x[0], b = x[1];
      x[0] = (a + b) / root2;
      x[1] = (a - b) / root2;
    }
  }
}

void j2syie(int nstre, int nn, int nq, double* yield, const double* sgefe, const double* pymat, double coefn,
            double coefm, double coenm, double yistr) {
  double nsum = 0.0, msum = 0.0, nmsum = 0.0, ssum = 0.0;
  for (int i = 0; i < nn; ++i) {
    const double n = sgefe[i], m = sgefe[nn + i];
    nsum += pymat[i] * n * n;
    msum += pymat[i] * m * m;
    nmsum += pymat[i] * n * m;
  }
  for (int j = nq; j <= nstre; ++j) ssum += sgefe[j - 1] * sgefe[j - 1];
  const double quad = 0.5 * (coefn * nsum + coefm * msum + 2.0 * coefn * ssum);
  for (int k = 0; k < 2; ++k) yield[k] = quad + signs[k] * coenm * nmsum - yistr * yistr / 3.0;
}

void j2sflw(int nstre, int nn, int nq, double* flows, const double* sgefe, const double* pymat, double coefn,
            double coefm, double coenm, const double* signo) {
  for (int k = 0; k < 2; ++k) {
    double* f = flows + std::ptrdiff_t(nstre) * k;
    for (int i = 0; i < nn; ++i) {
      const double n = sgefe[i], m = sgefe[nn + i];
      f[i] = pymat[i] * (coefn * n + signo[k] * coenm * m);
      f[nn + i] = pymat[i] * (coefm * m + signo[k] * coenm * n);
    }
    for (int j = nq; j <= nstre; ++j) f[j - 1] = 2.0 * coefn * sgefe[j - 1];
  }
}

void j2sst9(int nstre, int nn, double yistr, double ishar, double khard, double toler, double f1, double coefn,
            double coefm, double coenm, const double* ddmat, double gkh, const double* pdmat, double zeta,
            double* strsg, double& calfa, double& eqvst, double* conpa, double ambda, double* stria,
            const double* pymat, int& istop) {
  const int nq = 2 * nn + 1;
  // stria holds the diagonal trial state until the end.
  for (int i = 0; i < nstre; ++i) stria[i] = strsg[i];
  j2sdia(nn, stria);

  double fy[2];
  j2syie(nstre, nn, nq, fy, stria, pymat, coefn, coefm, coenm, yistr);
  eqvst = yistr * yistr + 3.0 * std::max(fy[0], fy[1]);
  conpa[0] = conpa[1] = 0.0;
  if (fy[0] <= 0.0 && fy[1] <= 0.0) return;

  const int icase = fy[1] <= 0.0 ? 1 : fy[0] <= 0.0 ? 2 : fy[1] < fy[0] ? 3 : 4;
  bool active[2] = {fy[0] > 0.0, fy[1] > 0.0};
  int dropped = -1;  // the sheet taken out after both multipliers turned negative
  double lam[2] = {0.0, 0.0};
  double z[3][4];  // Z_i column-major (11, 21, 12, 22)
  for (int i = 0; i < nn; ++i) z[i][0] = 1.0, z[i][1] = 0.0, z[i][2] = 0.0, z[i][3] = 1.0;
  double hs = 1.0, sy = yistr;
  const double tc = std::sqrt(1.0 / coefn);
  double sig[8];
  for (int i = 0; i < nstre; ++i) sig[i] = stria[i];

  double flows[16], gk[2][8];
  double jac[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  bool jac_formed[2] = {false, false};  // the diagonal entry of the sheet has been formed in this call

  // -d(resultants)/d(multiplier of sheet k) at the current iterate.
  auto gradient = [&](int k) {
    double* g = gk[k];
    for (int i = 0; i < nn; ++i) {
      const double n = sig[i], m = sig[nn + i];
      const double u = pdmat[i] * (coefn * n + signs[k] * coenm * m);
      const double v = f1 * pdmat[i] * (coefm * m + signs[k] * coenm * n);
      g[i] = z[i][0] * u + z[i][2] * v;
      g[nn + i] = z[i][1] * u + z[i][3] * v;
    }
    for (int j = nq; j <= nstre; ++j) g[j - 1] = hs * zeta * sig[j - 1];
  };
  auto entry = [&](int j, int k, double h) {
    double s = 0.0;
    for (int i = 0; i < nstre; ++i) s += flows[nstre * j + i] * gk[k][i];
    return -s - h;
  };

  bool converged = false;
  for (int pass = 1; pass <= max_passes && !converged; ++pass) {
    j2sflw(nstre, nn, nq, flows, sig, pymat, coefn, coefm, coenm, signs);
    const double h = ishar > 0.0 ? 4.0 / 9.0 * sy * 2.0 * ishar / tc : 0.0;
    for (int k = 0; k < 2; ++k)
      if (active[k]) gradient(k);
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        if (active[j] && active[k]) {
          jac[j][k] = entry(j, k, h);
          if (j == k) jac_formed[k] = true;
        }
    // The diagonal entry of a sheet never active in this call, formed at the
    // current iterate when a switch to it needs one.
    auto diagonal = [&](int k) {
      if (!jac_formed[k]) {
        gradient(k);
        jac[k][k] = entry(k, k, h);
        jac_formed[k] = true;
      }
      return jac[k][k];
    };

    double nl[2] = {0.0, 0.0};
    if (active[0] && active[1]) {
      const double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
      nl[0] = lam[0] - (jac[1][1] * fy[0] - jac[0][1] * fy[1]) / det;
      nl[1] = lam[1] - (-jac[1][0] * fy[0] + jac[0][0] * fy[1]) / det;
    } else if (active[0]) {
      nl[0] = lam[0] - fy[0] / jac[0][0];
    } else if (active[1]) {
      nl[1] = lam[1] - fy[1] / jac[1][1];
    }

    if (nl[0] < 0.0 && nl[1] < 0.0) {
      if (!(active[0] && active[1])) {
        j2_list("both surfaces desactivated");
        istop = 1;
        return;
      }
      if (icase == 3) {
        active[1] = false;
        dropped = 1;
      } else if (icase == 4) {
        active[0] = false;
        dropped = 0;
      }
      nl[0] = nl[1] = 0.0;
    } else if (nl[0] < 0.0) {
      nl[0] = 0.0;
      active[0] = false;
      nl[1] = lam[1] - fy[1] / diagonal(1);
    } else if (nl[1] < 0.0) {
      nl[1] = 0.0;
      active[1] = false;
      nl[0] = lam[0] - fy[0] / diagonal(0);
    }

    lam[0] = nl[0];
    lam[1] = nl[1];
    const double sum = lam[0] + lam[1], dif = lam[0] - lam[1];
    for (int i = 0; i < nn; ++i) {
      const double pd = pdmat[i];
      const double a11 = 1.0 + coefn * sum * pd, a12 = coenm * dif * pd;
      const double a21 = f1 * coenm * dif * pd, a22 = 1.0 + f1 * coefm * sum * pd;
      const double det = a11 * a22 - a12 * a21;
      z[i][0] = a22 / det;
      z[i][1] = -a21 / det;
      z[i][2] = -a12 / det;
      z[i][3] = a11 / det;
      const double nt = stria[i], mt = stria[nn + i];
      sig[i] = z[i][0] * nt + z[i][2] * mt;
      sig[nn + i] = z[i][1] * nt + z[i][3] * mt;
    }
    hs = 1.0 / (1.0 + zeta * sum);
    for (int j = nq; j <= nstre; ++j) sig[j - 1] = hs * stria[j - 1];
    calfa = 2.0 / 3.0 * sy * sum / tc;
    sy = yistr + ishar * calfa;
    j2syie(nstre, nn, nq, fy, sig, pymat, coefn, coefm, coenm, sy);

    for (int k = 0; k < 2; ++k)
      if (fy[k] > 0.0 && dropped != k) active[k] = true;
    double err = 0.0;
    for (int k = 0; k < 2; ++k)
      if (active[k]) err += std::abs(fy[k]) / (sy * sy);
    if (err < toler) {
      if (dropped < 0) {
        converged = true;
      } else if (fy[dropped] > 0.0) {
        active[dropped] = true;
        dropped = -1;
      } else {
        converged = true;
      }
    }
  }

  if (!converged) {
    no_convergence(nstre, nn, yistr, ishar, khard, toler, f1, coefn, coefm, coenm, ddmat, gkh, pdmat, zeta, pymat,
                   ambda, strsg);
    istop = 1;
    return;
  }

  for (int i = 0; i < nstre; ++i) strsg[i] = sig[i];
  j2scar(nn, strsg);
  // The plastic strain increment from the change of the resultants. The
  // resultants returned are shifted by the back stress khard p, so their
  // change is (stiffness + khard) times the increment.
  for (int i = 0; i < nn; ++i) {
    stria[i] = (stria[i] - sig[i]) / (ddmat[i] + khard);
    stria[nn + i] = (stria[nn + i] - sig[nn + i]) / ((ddmat[i] + khard) * f1);
  }
  for (int j = nq; j <= nstre; ++j) stria[j - 1] = (stria[j - 1] - sig[j - 1]) / (gkh + khard);
  j2scar(nn, stria);
  eqvst = sy * sy + 3.0 * std::max(fy[0], fy[1]);
  conpa[0] = lam[0];
  conpa[1] = lam[1];
}

}  // namespace vosk
