/*
 * Keeps one current element type and turns its table row into arrays, parametric Gauss points and
 * interpolation values at those points. A caller picks the type with set_elem_type_info, which
 * runs the other steps in the order they depend on each other; the getters then read the
 * namespace-wide results. The interpolation functions and quadrature rules below keep no state and
 * write only through their arguments, so gen_elem_shape also serves with a node count other than
 * that of the current type.
 */
#include "remesh/spr_elem_type_db.h"

#include <algorithm>
#include <cmath>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::spr_elem_type_db {

// The order matters: the table values size the arrays, the quadrature fills pt, and the
// interpolations are evaluated at pt. Old arrays go first because allocate_type_application keeps
// whatever is already held; changing from type 1 to type 2 needs h_qp to grow from 3 x 1 to 4 x 4.
void set_elem_type_info(int lt) {
  if (lt < 1 || lt > lt_data_types) runend("Set_elem_type_info: Incorrect element type");
  get_elem_type_data(lt);
  list_elem_type_data(lt);
  if (type_aply_alloc) deallocate_type_application();
  allocate_type_application();
  get_elem_quadratures();
  fill_type_interpolations();
}

// Changes the counts only. Arrays held from an earlier type keep their old sizes until they are
// allocated again, so the counts and the arrays agree only after the full sequence in
// set_elem_type_info. Type 2 gives 4 nodes, 4 Gauss points, 2 parametric coordinates and shape 3.
void get_elem_type_data(int lt) {
  if (lt < 1 || lt > lt_data_types) runend("Get_elem_type_data: Incorrect element type");
  nnode = lt_data[lt - 1][0];
  ngaus = lt_data[lt - 1][1];
  lt_parm = lt_data[lt - 1][2];
  lt_shap = lt_data[lt - 1][3];
}

void list_elem_type_data(int lt) {
  if (lt < 1 || lt > lt_data_types)
    fio::screen(fmt::ld("Warning: element type ", lt, " is impossible, list_elem_type_data"));
}

// Needs the counts of the current type and ctrl_db::ndime to be set beforehand. Note that coord is
// sized by the space dimension, but pt by the parametric one.
void allocate_type_application() {
  if (type_aply_alloc) {
    fio::screen(fmt::ld("Warning: type already allocated"));
    return;
  }
  elem_nodes.allocate(nnode);
  coord.allocate(nnode, ctrl_db::ndime);
  pt.allocate(lt_parm, ngaus);
  h.allocate(nnode);
  h_qp.allocate(nnode, ngaus);
  type_aply_alloc = true;
}

// A repeated call only warns, since the flag tells whether the arrays are held.
void deallocate_type_application() {
  if (type_aply_alloc) {
    elem_nodes.deallocate();
    coord.deallocate();
    pt.deallocate();
    h.deallocate();
    h_qp.deallocate();
  } else {
    fio::screen(fmt::ld("warning: type app already deallocated"));
  }
  type_aply_alloc = false;
}

void get_elem_quadratures() {
  switch (lt_shap) {
    case 2: dunavant_unit_triangle_rule(ngaus, pt); break;
    // The 0.1 keeps a root that comes out just below a whole number from being truncated one too
    // low: a cube root of 27 computed as 2.9999 still gives 3.
    case 3: gauss_2d(int(std::sqrt(double(ngaus)) + 0.1), ngaus, pt); break;
    case 4: gauss_3d(int(std::pow(double(ngaus), 1.0 / 3.0) + 0.1), ngaus, pt); break;
    case 5: keast_unit_tet_rule(ngaus, pt); break;
    default: runen3("invalid element shape option, get_elem_quadratures");
  }
}

void fill_type_interpolations() {
  // Both ptr calls pass the start of column ip, so each point is read and its nnode values are
  // written as one contiguous column.
  for (int ip = 1; ip <= ngaus; ++ip) gen_elem_shape(pt.ptr(1, ip), h_qp.ptr(1, ip), nnode, lt_parm);
}

void get_h_at_qp(int ip, double* out) {
  for (int in = 1; in <= nnode; ++in) out[in - 1] = h_qp(in, ip);
}

void get_elem_nodes(int l_id, int nn, const imat& nodes, int* out) {
  for (int in = 1; in <= nn; ++in) out[in - 1] = nodes(in, l_id);
}

// Swaps the index order: x holds one column per mesh node, c one row per element node. With en(2)
// = 17, row 2 of c receives column 17 of x.
void elem_coord(int nn, const rmat& x, rmat& c, const ivec& en) {
  const int ndime = ctrl_db::ndime;
  for (int i = 1; i <= nn; ++i)
    for (int j = 1; j <= ndime; ++j) c(i, j) = x(j, en(i));
}

// ---- interpolation library ----

void gen_elem_shape(const double* p, double* hh, int nn, int ndime) {
  // The node count alone selects the shape within a dimension, so the same count means different
  // elements: 4 is a quadrilateral in 2D and a tetrahedron in 3D, 8 a quadrilateral or a
  // hexahedron. The caller's hh must have room for nn values.
  if (ndime == 2) {
    const double r = p[0], s = p[1];
    switch (nn) {
      case 3: shape_3_t(r, s, hh); return;
      case 4: shape_4_q(r, s, hh); return;
      case 6: shape_6_t(r, s, hh); return;
      case 8: shape_8_q(r, s, hh); return;
      case 9: shape_9_q(r, s, hh); return;
      case 10: shape_10_t(r, s, hh); return;
      case 12: shape_12_q(r, s, hh); return;
      default: runend("spr: wrong number of elements");
    }
  } else if (ndime == 3) {
    const double r = p[0], s = p[1], t = p[2];
    switch (nn) {
      case 4: shape_4_p(r, s, t, hh); return;
      case 8: shape_8_h(r, s, t, hh); return;
      default: runend("spr: wrong number of elements");
    }
  }
  runend("Invalid space size in gen_elem_shape");
}

namespace {
// Corner positions of the quadrilaterals, in node order.
constexpr double qr[4] = {-1.0, 1.0, 1.0, -1.0};
// Paired by index with qr: entry 2 is the corner (1, 1), entry 3 the corner (-1, 1). The 4-, 8-
// and 12-node functions all take their corner order from these two arrays.
constexpr double qs[4] = {-1.0, -1.0, 1.0, 1.0};
}  // namespace

void shape_3_t(double r, double s, double* hh) {
  hh[0] = 1.0 - r - s;
  hh[1] = r;
  hh[2] = s;
}

void shape_4_q(double r, double s, double* hh) {
  for (int i = 0; i < 4; ++i) hh[i] = (1.0 + qr[i] * r) * (1.0 + qs[i] * s) / 4.0;
}

void shape_6_t(double r, double s, double* hh) {
  // l is the third area coordinate, equal to 1 at the first node (0, 0). At r = 0.5, s = 0 it is
  // 0.5, so hh[3] = 4 * 0.5 * 0.5 = 1 and the corner functions vanish: node 4 is the middle of the
  // first edge.
  const double l = 1.0 - r - s;
  hh[0] = l * (2.0 * l - 1.0);
  hh[1] = r * (2.0 * r - 1.0);
  hh[2] = s * (2.0 * s - 1.0);
  hh[3] = 4.0 * r * l;
  hh[4] = 4.0 * r * s;
  hh[5] = 4.0 * s * l;
}

void shape_8_q(double r, double s, double* hh) {
  // The last factor makes each corner function vanish at the midside nodes. For the first corner
  // at (0, -1) it is 0 + 1 - 1 = 0, while at (-1, -1) the product is 2 * 2 * 1 / 4 = 1.
  for (int i = 0; i < 4; ++i) hh[i] = (1.0 + qr[i] * r) * (1.0 + qs[i] * s) * (qr[i] * r + qs[i] * s - 1.0) / 4.0;
  hh[4] = (1.0 - r * r) * (1.0 - s) / 2.0;
  hh[5] = (1.0 + r) * (1.0 - s * s) / 2.0;
  hh[6] = (1.0 - r * r) * (1.0 + s) / 2.0;
  hh[7] = (1.0 - r) * (1.0 - s * s) / 2.0;
}

void shape_9_q(double r, double s, double* hh) {
  // Products of one-dimensional quadratics through -1, 0 and 1: corners first, then midsides
  // starting at (0, -1), then the centre.
  hh[0] = r * s * (r - 1.0) * (s - 1.0) / 4.0;
  hh[1] = r * s * (r + 1.0) * (s - 1.0) / 4.0;
  hh[2] = r * s * (r + 1.0) * (s + 1.0) / 4.0;
  hh[3] = r * s * (r - 1.0) * (s + 1.0) / 4.0;
  hh[4] = (1.0 - r * r) * s * (s - 1.0) / 2.0;
  hh[5] = (1.0 - s * s) * r * (r + 1.0) / 2.0;
  hh[6] = (1.0 - r * r) * s * (s + 1.0) / 2.0;
  hh[7] = (1.0 - s * s) * r * (r - 1.0) / 2.0;
  hh[8] = (1.0 - r * r) * (1.0 - s * s);
}

void shape_10_t(double r, double s, double* hh) {
  const double l = 1.0 - r - s;
  hh[0] = l * (3.0 * l - 1.0) * (3.0 * l - 2.0) / 2.0;
  hh[1] = r * (3.0 * r - 1.0) * (3.0 * r - 2.0) / 2.0;
  hh[2] = s * (3.0 * s - 1.0) * (3.0 * s - 2.0) / 2.0;
  // Edge nodes in two passes: the node nearer each edge's first corner, then
  // the one nearer its second corner.
  hh[3] = 4.5 * r * l * (3.0 * l - 1.0);
  hh[4] = 4.5 * s * r * (3.0 * r - 1.0);
  hh[5] = 4.5 * l * s * (3.0 * s - 1.0);
  hh[6] = 4.5 * l * r * (3.0 * r - 1.0);
  hh[7] = 4.5 * r * s * (3.0 * s - 1.0);
  hh[8] = 4.5 * s * l * (3.0 * l - 1.0);
  hh[9] = 27.0 * r * s * l;
}

void shape_12_q(double r, double s, double* hh) {
  const double c = 9.0 / 32.0;
  // The bracket is zero at every edge node, where r * r + s * s = 1/9 + 1, and 8 at a corner,
  // which gives 2 * 2 * 8 / 32 = 1 there.
  for (int i = 0; i < 4; ++i) hh[i] = (1.0 + qr[i] * r) * (1.0 + qs[i] * s) * (9.0 * (r * r + s * s) - 10.0) / 32.0;
  // Edge nodes in two passes, as for the ten-node triangle: (-1/3,-1),
  // (1,-1/3), (1/3,1), (-1,1/3), then (1/3,-1), (1,1/3), (-1/3,1), (-1,-1/3).
  const double er = 1.0 - r * r, es = 1.0 - s * s;
  hh[4] = c * er * (1.0 - s) * (1.0 - 3.0 * r);
  hh[5] = c * es * (1.0 + r) * (1.0 - 3.0 * s);
  hh[6] = c * er * (1.0 + s) * (1.0 + 3.0 * r);
  hh[7] = c * es * (1.0 - r) * (1.0 + 3.0 * s);
  hh[8] = c * er * (1.0 - s) * (1.0 + 3.0 * r);
  hh[9] = c * es * (1.0 + r) * (1.0 + 3.0 * s);
  hh[10] = c * er * (1.0 + s) * (1.0 - 3.0 * r);
  hh[11] = c * es * (1.0 - r) * (1.0 - 3.0 * s);
}

void shape_8_h(double r, double s, double t, double* hh) {
  // The first node is the corner (1, 1, 1).
  constexpr double hr[8] = {1, 1, 1, 1, -1, -1, -1, -1};
  constexpr double hs[8] = {1, -1, -1, 1, 1, -1, -1, 1};
  constexpr double ht[8] = {1, 1, -1, -1, 1, 1, -1, -1};
  for (int i = 0; i < 8; ++i) hh[i] = (1.0 + hr[i] * r) * (1.0 + hs[i] * s) * (1.0 + ht[i] * t) / 8.0;
}

void shape_4_p(double r, double s, double t, double* hh) {
  hh[0] = 1.0 - r - s - t;
  hh[1] = r;
  hh[2] = s;
  hh[3] = t;
}

// ---- quadrature rules ----

void gauss_coeff(int m_qp, double* p) {
  if (m_qp < 1) runen3("gauss = 0, no points in gauss_coeff");
  // m_qp is a copy, so this cut is not seen by the caller; gauss_2d and gauss_3d limit their own
  // loops to 4 as well, matching their four-entry buffers.
  if (m_qp > 4) {
    fio::screen(fmt::ld("Warning, gauss_coeff used gauss = ", 4));
    m_qp = 4;
  }
  switch (m_qp) {
    case 1: p[0] = 0.0; break;
    case 2: {
      const double g = 1.0 / std::sqrt(3.0);
      p[0] = -g;
      p[1] = g;
      break;
    }
    case 3: {
      const double g = std::sqrt(3.0 / 5.0);
      p[0] = -g;
      p[1] = 0.0;
      p[2] = g;
      break;
    }
    default:
      p[0] = -0.8611363115940526;
      p[1] = -0.3399810435848563;
      p[2] = 0.3399810435848563;
      p[3] = 0.8611363115940526;
  }
}

void gauss_2d(int m_qp, int nip, rmat& p) {
  // On a mismatch the total nip wins over the count per direction: m_qp = 3 with nip = 4 is
  // corrected to 2.
  if (m_qp * m_qp != nip) {
    const int m = int(std::sqrt(double(nip)) + 0.1);
    fio::screen(fmt::ld("Warning: data corrected, Gauss_2D", m_qp, nip, m));
    m_qp = m;
  }
  double g[4];
  gauss_coeff(m_qp, g);
  // Beyond four abscissae per direction the four-point rule stands in.
  const int m = std::min(m_qp, 4);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) {
      // For m = 2 the second point (i = 1, j = 2) is (-g, g), nearest to node 4 of the
      // quadrilateral. Gauss-point order is therefore not node order.
      const int k = (i - 1) * m + j;  // the first coordinate varies slowest
      p(1, k) = g[i - 1];
      p(2, k) = g[j - 1];
    }
}

void gauss_3d(int m_qp, int nip, rmat& p) {
  if (m_qp * m_qp * m_qp != nip) {
    const int m = int(std::pow(double(nip), 1.0 / 3.0));
    fio::screen(fmt::ld("Warning: data changed in Gauss_3D", m_qp, nip, m));
    m_qp = m;
  }
  double g[4];
  gauss_coeff(m_qp, g);
  const int m = std::min(m_qp, 4);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j)
      for (int k = 1; k <= m; ++k) {
        // For m = 2, i = 2, j = 1, k = 2 gives n = 4 + 0 + 2 = 6, the point (g, -g, g).
        const int n = (i - 1) * m * m + (j - 1) * m + k;  // the first coordinate varies fastest
        p(1, n) = g[k - 1];
        p(2, n) = g[j - 1];
        p(3, n) = g[i - 1];
      }
}

namespace {
void put(rmat& p, int k, double r, double s) {
  p(1, k) = r;
  p(2, k) = s;
}
void put(rmat& p, int k, double r, double s, double t) {
  p(1, k) = r;
  p(2, k) = s;
  p(3, k) = t;
}
}  // namespace

// Points are given by r and s; the remaining area coordinate is 1 - r - s. p needs at least m_qp
// columns, and a count without a rule here ends in runen3.
void dunavant_unit_triangle_rule(int m_qp, rmat& p) {
  switch (m_qp) {
    case 1: put(p, 1, 1.0 / 3.0, 1.0 / 3.0); return;
    case 3:
      put(p, 1, 2.0 / 3.0, 1.0 / 6.0);
      put(p, 2, 1.0 / 6.0, 2.0 / 3.0);
      put(p, 3, 1.0 / 6.0, 1.0 / 6.0);
      return;
    case 4:
      put(p, 1, 1.0 / 3.0, 1.0 / 3.0);
      put(p, 2, 0.6, 0.2);
      put(p, 3, 0.2, 0.6);
      put(p, 4, 0.2, 0.2);
      return;
    case 6: {
      // Two groups of three points, each with two equal area coordinates: a, a and 1 - 2a, about
      // 0.108, then the same pattern with b.
      const double a = 0.445948490915965, b = 0.091576213509771;
      put(p, 1, 1.0 - 2.0 * a, a);
      put(p, 2, a, 1.0 - 2.0 * a);
      put(p, 3, a, a);
      put(p, 4, 1.0 - 2.0 * b, b);
      put(p, 5, b, 1.0 - 2.0 * b);
      put(p, 6, b, b);
      return;
    }
    default:
      fio::screen(fmt::ld("Warning: dunavant_unit_triangle_rule, invalid rule", m_qp));
      fio::screen(fmt::ld("Check if shape 2 is correct"));
      runen3("Invalid rule Dunavant_unit_triangle_rule");
  }
}

void keast_unit_tet_rule(int nqp, rmat& p) {
  switch (nqp) {
    case 1: put(p, 1, 0.25, 0.25, 0.25); return;
    case 4: {
      // a is about 0.5854 and b about 0.1382, so a + 3b = 1: each point has one volume coordinate
      // a and three b, the last point having its a at the first node.
      const double a = (5.0 + 3.0 * std::sqrt(5.0)) / 20.0, b = (5.0 - std::sqrt(5.0)) / 20.0;
      put(p, 1, a, b, b);
      put(p, 2, b, a, b);
      put(p, 3, b, b, a);
      put(p, 4, b, b, b);
      return;
    }
    case 5:
      put(p, 1, 0.25, 0.25, 0.25);
      put(p, 2, 0.5, 1.0 / 6.0, 1.0 / 6.0);
      put(p, 3, 1.0 / 6.0, 0.5, 1.0 / 6.0);
      put(p, 4, 1.0 / 6.0, 1.0 / 6.0, 0.5);
      put(p, 5, 1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0);
      return;
    case 10: {
      const double a = 0.5684305841968444, b = 0.1438564719343852;
      put(p, 1, a, b, b);
      put(p, 2, b, a, b);
      put(p, 3, b, b, a);
      put(p, 4, b, b, b);
      // The last six points are the midpoints of the tetrahedron's edges; (0.5, 0, 0) lies between
      // the first two nodes.
      put(p, 5, 0.5, 0.5, 0.0);
      put(p, 6, 0.5, 0.0, 0.5);
      put(p, 7, 0.5, 0.0, 0.0);
      put(p, 8, 0.0, 0.5, 0.5);
      put(p, 9, 0.0, 0.5, 0.0);
      put(p, 10, 0.0, 0.0, 0.5);
      return;
    }
    default:
      fio::screen(fmt::ld("Warning: keast_unit_tet_rule, invalid rule", nqp));
      fio::screen(fmt::ld("Check if shape 2 is incorrect in keyword control"));
      runen3("Invalid rule keast_unit_tet_rule");
  }
}

// Releases the arrays directly instead of through deallocate_type_application, so no warning
// appears when nothing is held. Afterwards set_elem_type_info has to run before the getters can be
// used again.
void reset() {
  nnode = ngaus = lt_parm = lt_shap = 0;
  type_aply_alloc = false;
  elem_nodes.deallocate();
  coord.deallocate();
  pt.deallocate();
  h.deallocate();
  h_qp.deallocate();
}

}  // namespace vosk::spr_elem_type_db
