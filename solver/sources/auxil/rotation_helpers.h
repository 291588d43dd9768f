// Geometry and rotation helpers: proximity box test, signed angle between two
// vectors, smallest height of a tetrahedron, in-plane frames of triangles and
// the 2x2 rotations between them, rotation of a 2-D tensor, principal values
// of 2x2 and 3x3 symmetric tensors and the Euler angles of a rotation matrix.
// No state, no allocation: safe to call from many threads at once.
//
// Layout (column-major, component first):
//   x(3, 3)  three points, point j in column j: x[(j-1)*3 + (i-1)]
//   r(2, 2)  r(1,1), r(2,1), r(1,2), r(2,2) in that order
//   a 2-D symmetric tensor is the three values (s11, s22, s12)
//   angles are in radians unless a routine says otherwise.
//
// The in-plane frame of a triangle x1, x2, x3 is t1 = unit(x2 - x1),
// t2 = unit((x3 - x2) - ((x3 - x2).t1) t1), n = t1 x t2. A degenerate
// triangle (coincident or collinear points) has no frame: the vectors that
// cannot be normalised stay as computed (zero), as unit vectors of zero
// length do in vecuni, and the rotations built from them are zero.
#pragma once

namespace vosk {

inline constexpr double degrees_per_radian = 57.29577951308232;

// True when px lies outside the box of the three points x(ndime, 3) enlarged by
// toli in at least one coordinate.
bool nonear(const double* px, const double* x, int ndime, double toli = 1.0e-4);

// Angle from u to v about the axis n, in (-pi, pi].
double anguv(const double* u, const double* v, const double* n);

// Smallest of the four heights 3V/A of the tetrahedron x(3, 4) (V signed, so
// an inverted tetrahedron gives negative heights).
double hmin(const double* x);

// The in-plane frame (t1, t2, n) of the triangle x(3, 3).
void triangle_frame(const double* x, double* t1, double* t2, double* n);

// r(i, j) = ta_i . tb_j, ta and tb the in-plane frames of cda and cdb.
void rotma(const double* cda, const double* cdb, double* r);

// Rotations from the frames of a left and a right neighbour (cdlfe, cdrge) to
// the frame of a new triangle (cdnwe) through their common edge direction.
void rotmaed2(const double* cdlfe, const double* cdrge, const double* cdnwe, double* rlft, double* rrgt);

// sigma = r S r^T, S the 2-D symmetric tensor (s11, s22, s12) held in sigma.
void rotst2(double* sigma, const double* r);

// Principal values lb(1) >= lb(2) of the 2-D symmetric tensor stran and the
// cosine r1 and sine r2 of the angle of the first principal direction.
void eige17(const double* stran, double& r1, double& r2, double* lb);

// Euler angles (alpha, beta, gamma) of the rotation matrix romtx(3, 3), the
// inverse of inrotm: in degrees, or in radians when rad is true.
void angeul(const double* romtx, double* angls, bool rad = false);

// Principal values and directions of the symmetric 3x3 tensor held in
// t(ndime, ndime) (ndime >= 3 is the leading dimension). On return the
// diagonal of t holds the principal values and the columns of ll the
// principal directions, ordered and signed to follow the directions ll held
// on entry. The off-diagonal terms of t are not touched. A spherical tensor
// (deviator below 1e-6 of |trace|, or zero with a zero trace) is left as it
// was, ll included. Where two principal values coincide, the pair of their
// directions is some orthonormal basis of their plane; ll always stays an
// orthonormal triad. Following the previous first axis may reverse all three
// directions, so the triad is not always right-handed.
void princi(int ndime, double* t, double* ll);

}  // namespace vosk
