// Geometry and strain operators of the SHREV elements: the middle nodes of
// three-node elements, the quadrature tables and the initial geometry of
// a set (task GAUSSC), the strain measures of the points and the product
// of their transposed linearisation with the resultants (nodal forces).
//
// Arrays are column-major: x(2, nn), shape and deriv (nn, ng), stran
// (nstre, ng), dx (2, ng), bts (3, nn).
//
// Strain measures of a point, with ' the derivative along s0, r the
// current radius and phi the interpolated director angle:
//   ntype 1:    t.x', phi', n.x'
//   ntype 2, 3: x'.x', (r/r0)^2 (1 for ntype 2), -phi' t.x',
//               -sin(phi) r/r0^2 (0 for ntype 2), n.x'
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "shelq/director_checks.h"
#include "shrev/ele09_db.h"

namespace vosk::ele09_db {

void nodxy9(const ele09_list& heade, rmat& coord, rmat& eule0, rmat& euler) {
  for (const ele09& e : heade) {
    const int l = e.lnods(1), m = e.lnods(2), k = e.lnods(3);
    bool zero = true;
    for (int i = 1; i <= coord.size(1); ++i) zero = zero && coord(i, m) == 0.0;
    if (zero)
      for (int i = 1; i <= coord.size(1); ++i) coord(i, m) = (coord(i, l) + coord(i, k)) / 2.0;
    zero = true;
    for (int i = 1; i <= eule0.size(1); ++i) zero = zero && eule0(i, m) == 0.0;
    if (zero) {
      for (int i = 1; i <= eule0.size(1); ++i) eule0(i, m) = (eule0(i, l) + eule0(i, k)) / 2.0;
      if (euler.size(2) >= m)
        for (int i = 1; i <= std::min(euler.size(1), eule0.size(1)); ++i) euler(i, m) = eule0(i, m);
    }
  }
}

void stran9(int nn, int ng, int nstre, int ntype, const double* x, double* dx, const double* phin, double* stran,
            const double* shape, const double* deriv, const double* jac, const double* r0) {
  for (int g = 0; g < ng; ++g) {
    const double* sh = shape + nn * g;
    const double* de = deriv + nn * g;
    double r = 0.0, phi = 0.0, dphi = 0.0, d1 = 0.0, d2 = 0.0;
    for (int n = 0; n < nn; ++n) {
      r += x[2 * n] * sh[n];
      phi += phin[n] * sh[n];
      const double cd = de[n] / jac[g];
      dphi += phin[n] * cd;
      d1 += cd * x[2 * n];
      d2 += cd * x[2 * n + 1];
    }
    dx[2 * g] = d1;
    dx[2 * g + 1] = d2;
    const double t1 = std::cos(phi), t2 = std::sin(phi);
    double* s = stran + nstre * g;
    switch (ntype) {
      case 1:
        s[0] = t1 * d1 + t2 * d2;
        s[1] = dphi;
        break;
      case 2:
        s[0] = d1 * d1 + d2 * d2;
        s[1] = 1.0;
        s[2] = -dphi * (t1 * d1 + t2 * d2);
        s[3] = 0.0;
        break;
      default: {
        const double q = r / r0[g];
        s[0] = d1 * d1 + d2 * d2;
        s[1] = q * q;
        s[2] = -dphi * (t1 * d1 + t2 * d2);
        s[3] = -t2 * r / (r0[g] * r0[g]);
        break;
      }
    }
    s[nstre - 1] = -t2 * d1 + t1 * d2;
  }
}

void btstr9(int nn, int ntype, const double* deriv, const double* shape, const double* phin, const double* x,
            double r0, double* bts, const double* dx, double jac, const double* s) {
  double phi = 0.0, dphi = 0.0, r = 0.0;
  double cd[3];
  for (int n = 0; n < nn; ++n) {
    cd[n] = deriv[n] / jac;
    phi += shape[n] * phin[n];
    dphi += cd[n] * phin[n];
    r += shape[n] * x[2 * n];
  }
  const double t1 = std::cos(phi), t2 = std::sin(phi);
  const double tx = t1 * dx[0] + t2 * dx[1], nx = -t2 * dx[0] + t1 * dx[1];
  if (ntype == 1) {
    const double fn = s[0], fm = s[1], fq = s[2];
    for (int n = 0; n < nn; ++n) {
      double* b = bts + 3 * n;
      b[0] += fn * t1 * cd[n] - fq * t2 * cd[n];
      b[1] += fn * t2 * cd[n] + fq * t1 * cd[n];
      b[2] += fm * cd[n] + fn * nx * shape[n] - fq * tx * shape[n];
    }
    return;
  }
  const double n1 = s[0], n2 = s[1], m1 = s[2], m2 = s[3], fq = s[4];
  for (int n = 0; n < nn; ++n) {
    double* b = bts + 3 * n;
    b[0] += n1 * dx[0] * cd[n] - m1 * dphi * t1 * cd[n] - fq * t2 * cd[n];
    b[1] += n1 * dx[1] * cd[n] - m1 * dphi * t2 * cd[n] + fq * t1 * cd[n];
    b[2] += -m1 * (dphi * nx * shape[n] + tx * cd[n]) - fq * tx * shape[n];
    if (ntype == 3) {
      const double r02 = r0 * r0;
      b[0] += n2 * r * shape[n] / r02 - m2 * t2 * shape[n] / r02;
      b[2] += -m2 * r * t1 * shape[n] / r02;
    }
  }
}

void setga9(int nstre, int ntype, int nnode, int ngaus, int axesc, const double* shape, const double* deriv,
            const double* x, double* phin, const double* phil, double* jac, double* r0, double* stra0,
            double* sede0, int ielem) {
  for (int i = 0; i < nnode; ++i) phin[i] += phil[std::min(i + 1, std::max(1, axesc)) - 1];
  double ds[6];
  for (int g = 0; g < ngaus; ++g) {
    double a = 0.0, b = 0.0, r = 0.0;
    for (int n = 0; n < nnode; ++n) {
      a += deriv[nnode * g + n] * x[2 * n];
      b += deriv[nnode * g + n] * x[2 * n + 1];
      r += shape[nnode * g + n] * x[2 * n];
    }
    ds[2 * g] = a;
    ds[2 * g + 1] = b;
    jac[g] = std::sqrt(a * a + b * b);
    r0[g] = r;
  }
  // A point without length gives no measures (they divide by jac); the
  // caller reports it.
  for (int g = 0; g < ngaus; ++g)
    if (!(jac[g] > 0.0) || (ntype == 3 && !(r0[g] > 0.0))) return;
  stran9(nnode, ngaus, nstre, ntype, x, ds, phin, stra0, shape, deriv, jac, r0);
  for (int g = 0; g < ngaus; ++g) {
    const double* s = stra0 + nstre * g;
    std::string line;
    if (nstre == 3) {
      sede0[g] = std::pow(s[0] * (1.0 - s[2] * s[2]), 0.25);
      if (std::abs(s[1]) + std::abs(s[2]) > 1.0e-5)
        line = fmt::I(ielem, 5) + fmt::I(g + 1, 5) + fmt::E(s[1], 15, 7) + fmt::E(s[2], 15, 7);
    } else {
      sede0[g] = std::sqrt((s[0] - s[4] * s[4]) * s[1]);
      if (std::abs(s[2]) + std::abs(s[3]) + std::abs(s[4]) > 1.0e-5)
        line = fmt::I(ielem, 5) + fmt::I(g + 1, 5) + fmt::E(s[2], 15, 7) + fmt::E(s[3], 15, 7) + fmt::E(s[4], 15, 7);
    }
    if (!line.empty()) wline(lispa0::lures, line);
  }
}

namespace {

// The cosine between the director of each node of an element and the
// tangent of its line there (x(2, nnode) and phin(nnode) with the offsets):
// the director t = (cos phi, sin phi) stands along the line where the
// thickness direction is the line's normal. 0 at a node without tangent.
void director_cosines9(int nnode, const double* x, const double* phin, double* c) {
  static constexpr double xi[3][3] = {{-1.0, 1.0, 0.0}, {-1.0, 0.0, 1.0}, {0.0, 0.0, 0.0}};
  for (int n = 0; n < nnode; ++n) {
    const double at = xi[nnode - 2][n];
    double d[3];
    if (nnode == 2) {
      d[0] = -0.5, d[1] = 0.5;
    } else {
      d[0] = at - 0.5, d[1] = -2.0 * at, d[2] = at + 0.5;
    }
    double a = 0.0, b = 0.0;
    for (int m = 0; m < nnode; ++m) {
      a += d[m] * x[2 * m];
      b += d[m] * x[2 * m + 1];
    }
    const double len = std::sqrt(a * a + b * b);
    c[n] = len > 0.0 ? (std::cos(phin[n]) * a + std::sin(phin[n]) * b) / len : 0.0;
  }
}

// The offset of an element of a set without local angles whose nodes carry
// no angle: 0 (the director along +x) when its chord runs within 1 degree
// of +x, or, in plane strain and axisymmetry, of -x (a director that points
// back along the line serves there, and such a run keeps its surfaces);
// otherwise the chord's angle, as AXESCO = -2 gives it. Where a plane
// strain or axisymmetric element turns its director, the sense follows the
// director that an element set up before it has at a shared node (the
// smaller turn), else the sense nearest +x, so that the directors of a
// line keep one side.
double chord_offset9(int ntype, const rmat& coord, const ele09& e, int nnode, const std::vector<double>& seen) {
  constexpr double one_degree = 0.0174532925199433;
  const double alpha = chord_angle9(coord, e.lnods(1), e.lnods(nnode));
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  if (ntype == 1) return ca >= std::cos(one_degree) ? 0.0 : alpha;
  if (std::abs(sa) <= std::sin(one_degree)) return 0.0;
  const double back = alpha - std::acos(-1.0);
  for (const int n : {e.lnods(1), e.lnods(nnode)}) {
    const double phi = seen[std::size_t(n)];
    if (phi == phi) return std::cos(alpha - phi) >= std::cos(back - phi) ? alpha : back;
  }
  return ca >= 0.0 ? alpha : back;
}

constexpr const char* shrev_remedy = "GIVE AXESCO = -2 (THE CHORD ANGLES) OR THE NODAL ANGLES";

}  // namespace

void gauss9(int ntype, ele09_set& set, const rmat& coord, const rmat& eule0, int& istop) {
  const int nnode = set.nnode, ngaus = set.ngaus;
  shape9(set.weigh.data(), set.posgp.data(), set.shape.data(), set.deriv.data(), nnode, ngaus);
  if (set.gauss) return;
  const int lu = lispa0::lures;
  director_check directors("SHREV", set.sname, shrev_remedy);
  // The director angle each node has in the elements set up so far (NaN:
  // none yet), which the chord offsets follow.
  std::vector<double> seen(std::size_t(coord.size(2)) + 1, std::numeric_limits<double>::quiet_NaN());
  double x[6], phin[3], c[3];
  for (ele09& e : set.elems) {
    // Only the elements without a geometry: those of a block that extended
    // the set after its first GAUSSC.
    if (e.jac(1) != 0.0) continue;
    bool angles = false;
    for (int n = 1; n <= nnode; ++n) {
      const int p = e.lnods(n);
      x[2 * (n - 1)] = coord(1, p);
      x[2 * (n - 1) + 1] = coord(2, p);
      phin[n - 1] = eule0(1, p);
      angles = angles || phin[n - 1] != 0.0;
    }
    if (set.axesc == 0 && !angles) e.phil(1) = chord_offset9(ntype, coord, e, nnode, seen);
    setga9(set.nstre, ntype, nnode, ngaus, set.axesc, set.shape.data(), set.deriv.data(), x, phin, e.phil.data(),
           e.jac.data(), e.r0.data(), e.stra0.data(), e.sede0.data(), e.numel);
    bool measured = true;
    for (int g = 1; g <= ngaus; ++g) {
      e.sedef(g) = 1.0;  // the initial thickness, until the first forces
      if (!(e.jac(g) > 0.0)) {
        wline(lu, " Negative or null Jacobian at beam/shell element (2) " + fmt::I(e.numel, 5));
        wline(lu, " at Gauss Point " + fmt::I(g, 2));
        wline(lu, " Jacobian = " + fmt::E(e.jac(g), 12, 4));
        note_failed_element(e.numel);
        istop = 1;
        measured = false;
      } else if (ntype == 3 && !(e.r0(g) > 0.0)) {
        // The hoop measures divide by the radius.
        wline(lu, " Negative or null radius at beam/shell element (2) " + fmt::I(e.numel, 5));
        wline(lu, " at Gauss Point " + fmt::I(g, 2));
        wline(lu, " Radius = " + fmt::E(e.r0(g), 12, 4));
        note_failed_element(e.numel);
        istop = 1;
        measured = false;
      }
    }
    if (!measured) continue;
    // The directors: across the line stops, far from it warns. A plane
    // beam measures its thickness along the director, which must not point
    // back along the line.
    director_cosines9(nnode, x, phin, c);
    for (int n = 1; n <= nnode; ++n) seen[std::size_t(e.lnods(n))] = phin[n - 1];
    for (int n = 1; n <= nnode; ++n) {
      directors.node(e.numel, e.lnods(n), c[n - 1]);
      if (ntype == 1 && c[n - 1] < 0.0)
        runen3("SHREV: THE DIRECTOR OF NODE " + std::to_string(npo_db::label(e.lnods(n))) +
               " POINTS BACK ALONG ELEMENT " + std::to_string(e.numel) + " OF SET " + set.sname +
               ", WHICH A PLANE STRESS BEAM CANNOT TAKE: " + shrev_remedy);
    }
  }
  directors.finish();
  set.gauss = true;
}

}  // namespace vosk::ele09_db
