// Local systems at shell points and automatic nodal systems of the shells
// with rotations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "auxil/vector_helpers.h"
#include "mainp/nodal_rotations.h"
#include "shelq/shell_kernels.h"

namespace vosk {

namespace {

double frame_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Works at one natural point: the nodal coordinates and natural derivatives give two tangents,
// their cross product the unit normal t3 and the Jacobian j0, and the in-plane axes then give the
// inverse Jacobian that setga6 uses to form cartd. locax must be 1 to 3, since it indexes a
// 3-vector; ang is in radians.
void lcasy6(const double* deriv, const double* x, double* jacin, double& j0, double* t3, double ang, int locax,
            int nnode) {
  double a1[3] = {0.0, 0.0, 0.0}, a2[3] = {0.0, 0.0, 0.0};
  for (int n = 0; n < nnode; ++n)
    for (int k = 0; k < 3; ++k) {
      a1[k] += x[3 * n + k] * deriv[n];
      a2[k] += x[3 * n + k] * deriv[nnode + n];
    }
  // vecuni scales t3 to unit length and hands back the former length, which is the surface area
  // per unit of natural area.
  vecpro(a1, a2, t3);
  vecuni(3, t3, j0);

  // Orientation by the global axis e_k: V first, U second, V x U = n.
  const int k = locax - 1;
  double ek[3] = {0.0, 0.0, 0.0};
  ek[k] = 1.0;
  double v[3], u[3], len = 0.0;
  // The squared sine of the angle between the normal and e_k. Below 1e-5, about 0.18 degrees, the
  // projection of e_k on the surface is too short to give a direction.
  const double off = t3[(k + 1) % 3] * t3[(k + 1) % 3] + t3[(k + 2) % 3] * t3[(k + 2) % 3];
  if (off < 1.0e-5) {
    // The normal lies along e_k: m = 2, 3, 1 for k = 1, 2, 3.
    double em[3] = {0.0, 0.0, 0.0};
    em[(k + 1) % 3] = 1.0;
    // With locax = 3 and the normal along +Z, em is X, so u becomes Y and v becomes X.
    vecpro(t3, em, u);
    vecuni(3, u, len);
    vecpro(u, t3, v);
  } else {
    const double en = frame_dot(ek, t3);
    for (int i = 0; i < 3; ++i) u[i] = ek[i] - en * t3[i];
    vecuni(3, u, len);
    vecpro(ek, t3, v);
    vecuni(3, v, len);
  }

  // Turns the pair by ang about the normal, from V towards U; at ang = 0 the first axis is V
  // itself.
  const double c = std::cos(ang), s = std::sin(ang);
  double t1[3], t2[3];
  for (int i = 0; i < 3; ++i) {
    t1[i] = c * v[i] + s * u[i];
    t2[i] = c * u[i] - s * v[i];
  }
  // The 2 x 2 inverse by cofactors, stored by columns. The axes are right-handed with t3, so j0 is
  // also the determinant. A 4 by 2 rectangle with its first side along t1 has a1 = (2, 0), a2 =
  // (0, 1) and j0 = 2, which gives (1, 1) = 1/2 and (2, 2) = 1.
  jacin[0] = frame_dot(a2, t2) / j0;   // (1, 1)
  jacin[1] = -frame_dot(a2, t1) / j0;  // (2, 1)
  jacin[2] = -frame_dot(a1, t2) / j0;  // (1, 2)
  jacin[3] = frame_dot(a1, t1) / j0;   // (2, 2)
}

// Fills deriv with all the s derivatives first, then all the t derivatives, the layout lcasy6 and
// norelm read. An nnode other than 3, 4 or 6 leaves both outputs untouched.
void shape2(double* deriv, double s, double t, int nnode, double* shape) {
  double* ds = deriv;
  double* dt = deriv + nnode;
  switch (nnode) {
    case 3:
      shape[0] = 1.0 - s - t;
      shape[1] = s;
      shape[2] = t;
      ds[0] = -1.0, ds[1] = 1.0, ds[2] = 0.0;
      dt[0] = -1.0, dt[1] = 0.0, dt[2] = 1.0;
      break;
    case 4: {
      const double sm = 1.0 - s, sp = 1.0 + s, tm = 1.0 - t, tp = 1.0 + t;
      shape[0] = sm * tm / 4.0;
      shape[1] = sp * tm / 4.0;
      shape[2] = sp * tp / 4.0;
      shape[3] = sm * tp / 4.0;
      ds[0] = -tm / 4.0, ds[1] = tm / 4.0, ds[2] = tp / 4.0, ds[3] = -tp / 4.0;
      dt[0] = -sm / 4.0, dt[1] = -sp / 4.0, dt[2] = sp / 4.0, dt[3] = sm / 4.0;
      break;
    }
    case 6: {
      // Corners come first, then the mid-side nodes of 1-2, 2-3 and 3-1. At (0.5, 0), l = 0.5 and
      // only shape[3] is 1.
      const double l = 1.0 - s - t;
      shape[0] = (2.0 * l - 1.0) * l;
      shape[1] = (2.0 * s - 1.0) * s;
      shape[2] = (2.0 * t - 1.0) * t;
      shape[3] = 4.0 * l * s;
      shape[4] = 4.0 * s * t;
      shape[5] = 4.0 * l * t;
      ds[0] = 1.0 - 4.0 * l, ds[1] = 4.0 * s - 1.0, ds[2] = 0.0;
      ds[3] = 4.0 * (l - s), ds[4] = 4.0 * t, ds[5] = -4.0 * t;
      dt[0] = 1.0 - 4.0 * l, dt[1] = 0.0, dt[2] = 4.0 * t - 1.0;
      dt[3] = -4.0 * s, dt[4] = 4.0 * s, dt[5] = 4.0 * (l - t);
      break;
    }
    default:
      break;
  }
}

// The normals are left unscaled, so larger elements weigh more when nodnor sums them. The chords
// are built to cancel: around an interior node of consistently numbered elements, one element's
// next neighbour is the following one's previous, so the sum vanishes and only boundary nodes keep
// a chord.
void norelm(int nnode, const double* elcod, double* elnor, double* eltan, const double* deriv) {
  for (int i = 0; i < nnode; ++i) {
    const double* d = deriv + 2 * nnode * i;
    double g1[3] = {0.0, 0.0, 0.0}, g2[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < nnode; ++j)
      for (int k = 0; k < 3; ++k) {
        g1[k] += elcod[3 * j + k] * d[j];
        g2[k] += elcod[3 * j + k] * d[nnode + j];
      }
    vecpro(g1, g2, elnor + 3 * i);
  }
  auto at = [elcod](int node, int k) { return elcod[3 * (node - 1) + k]; };
  if (nnode == 3 || nnode == 4) {
    for (int i = 1; i <= nnode; ++i) {
      // For node 1 of a quadrilateral, next is 2 and prev is 4.
      const int next = i % nnode + 1, prev = (i + nnode - 2) % nnode + 1;
      for (int k = 0; k < 3; ++k) eltan[3 * (i - 1) + k] = at(next, k) - at(prev, k);
    }
  } else if (nnode == 6) {
    for (int i = 1; i <= 3; ++i) {
      // For i = 1 these are nodes 4 and 6, for i = 2 nodes 5 and 4.
      const int side = 3 + i, before = 3 + (i + 1) % 3 + 1;  // mid-side nodes of sides i and i - 1
      const int next = i % 3 + 1;
      for (int k = 0; k < 3; ++k) {
        eltan[3 * (i - 1) + k] = at(side, k) - at(before, k);
        // The neighbour across the side runs along it the other way, so this chord cancels on
        // shared sides.
        eltan[3 * (side - 1) + k] = at(next, k) - at(i, k);
      }
    }
  }
}

// Adds into glvec, which the caller must have zeroed; labels count from 1 and are not checked
// here.
void scater(const double* elvec, int nrows, int nnode, double* glvec, int nglob, int /*npoin*/, const int* lnods) {
  for (int i = 0; i < nnode; ++i) {
    double* g = glvec + std::ptrdiff_t(nglob) * (lnods[i] - 1);
    for (int r = 0; r < nrows; ++r) g[r] += elvec[nrows * i + r];
  }
}

// Sums normals and chords over the elements, then builds a triad at each node that has no system
// yet and stores its Euler angles in both eule0 and euler.
void nodnor(int nelem, int nnode, const int* lnods, const rmat& coord, rmat& eule0, rmat& euler) {
  if (nelem <= 0 || (nnode != 3 && nnode != 4 && nnode != 6)) return;
  int npoin = 0;
  for (int k = 0; k < nnode * nelem; ++k) npoin = std::max(npoin, lnods[k]);
  if (npoin <= 0) return;
  std::vector<double> vecnz(3 * std::size_t(npoin), 0.0), vecnx(3 * std::size_t(npoin), 0.0);

  // Natural coordinates of the element nodes, and the derivatives there.
  static constexpr double nat3[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  static constexpr double nat4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  static constexpr double nat6[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  const double(*nat)[2] = nnode == 3 ? nat3 : nnode == 4 ? nat4 : nat6;
  double deriv[2 * 6 * 6], shape[6];
  // The derivatives at the nodes depend on the element type alone, so one table serves all
  // elements.
  for (int i = 0; i < nnode; ++i) shape2(deriv + 2 * nnode * i, nat[i][0], nat[i][1], nnode, shape);

  double elcod[3 * 6], elnor[3 * 6], eltan[3 * 6];
  for (int e = 0; e < nelem; ++e) {
    const int* ln = lnods + std::ptrdiff_t(nnode) * e;
    bool whole = true;
    for (int i = 0; i < nnode; ++i) {
      if (ln[i] < 1 || ln[i] > coord.size(2)) {
        whole = false;
        break;
      }
      for (int k = 0; k < 3; ++k) elcod[3 * i + k] = coord(k + 1, ln[i]);
    }
    if (!whole) continue;  // an element without all its nodes adds nothing
    norelm(nnode, elcod, elnor, eltan, deriv);
    scater(elnor, 3, nnode, vecnz.data(), 3, npoin, ln);
    scater(eltan, 3, nnode, vecnx.data(), 3, npoin, ln);
  }

  const int last = int(std::min<std::ptrdiff_t>({npoin, eule0.size(2), euler.size(2)}));
  const bool matrices = euler.size(1) >= 9;
  for (int p = 1; p <= last; ++p) {
    // Three zero angles count as unset; a node with any other angles, or with a matrix already in
    // euler, keeps its system.
    if (eule0(1, p) != 0.0 || eule0(2, p) != 0.0 || eule0(3, p) != 0.0) continue;
    if (matrices && euler_holds_matrix(euler.ptr(1, p))) continue;
    double n[3] = {vecnz[3 * (p - 1)], vecnz[3 * (p - 1) + 1], vecnz[3 * (p - 1) + 2]};
    double len = 0.0;
    vecuni(3, n, len);
    if (len == 0.0) continue;  // no element of the set holds the node
    double t[3] = {vecnx[3 * (p - 1)], vecnx[3 * (p - 1) + 1], vecnx[3 * (p - 1) + 2]};
    double tl = 0.0;
    vecuni(3, t, tl);
    double axes[9];
    // The tolerance absorbs the round-off left where interior chords cancel.
    if (tl > 1.0e-8) {
      // Boundary node: the chord is the first axis, the normal made normal to it.
      const double nt = frame_dot(n, t);
      // The chord stays exact and the normal gives way; n x t then completes a right-handed triad.
      for (int k = 0; k < 3; ++k) n[k] -= nt * t[k];
      vecuni(3, n, len);
      for (int k = 0; k < 3; ++k) axes[k] = t[k];
      vecpro(n, t, axes + 3);
    } else if (n[0] * n[0] + n[1] * n[1] < 1.0e-5) {
      axes[0] = 1.0, axes[1] = 0.0, axes[2] = 0.0;
      axes[3] = 0.0, axes[4] = 1.0, axes[5] = 0.0;
    } else {
      // a is Z x n, so the first axis is horizontal, and b is n x a. For n = (1, 0, 0) they are Y
      // and Z.
      double a[3] = {-n[1], n[0], 0.0};
      double b[3] = {-n[0] * n[2], -n[1] * n[2], n[0] * n[0] + n[1] * n[1]};
      vecuni(3, a, len);
      vecuni(3, b, len);
      for (int k = 0; k < 3; ++k) axes[k] = a[k], axes[3 + k] = b[k];
    }
    for (int k = 0; k < 3; ++k) axes[6 + k] = n[k];
    double ang[3];
    angeul(axes, ang, true);
    for (int k = 1; k <= 3; ++k) {
      eule0(k, p) = ang[k - 1];
      euler(k, p) = ang[k - 1];
    }
  }
}

}  // namespace vosk
