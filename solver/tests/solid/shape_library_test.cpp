// Shape functions, Jacobian and its zero-volume report, heights of the
// hexahedron, lumped masses, boundary faces and the face comparison of the
// 3-D solid kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "solid/shape_library.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

const double corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// The unit cube [0, 1]^3 with its nodes in the hexahedron order.
std::vector<double> unit_cube() {
  std::vector<double> x(24);
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) x[std::size_t(3 * n + i)] = (corner[n][i] + 1.0) / 2.0;
  return x;
}

// The segments of the scratch surface, as lists of their four nodes.
std::vector<std::vector<int>> segments() {
  std::vector<std::vector<int>> out;
  for (const srf_seg* s = surf_db::surfa->head.get(); s; s = s->next.get())
    out.push_back({s->nodes(1), s->nodes(2), s->nodes(3), s->nodes(4)});
  return out;
}

imat connectivity(int nnode, const std::vector<std::vector<int>>& elems) {
  imat l(nnode, int(elems.size()));
  for (std::size_t e = 0; e < elems.size(); ++e)
    for (int i = 1; i <= nnode; ++i) l(i, int(e) + 1) = elems[e][std::size_t(i - 1)];
  return l;
}

}  // namespace

// The heights of a hexahedron: a parallelepiped of edges a (1-2), b (1-4)
// and c (1-5) has V = a . (b x c) and the heights V / |a x b| (bottom and
// top), V / |a x c| (faces 1-2-6-5, 4-3-7-8) and V / |b x c| (faces 2-3-7-6,
// 1-4-8-5) along the faces' normals; a wedge over the unit square whose
// height grows as 1 + x has the volume 3/2, its top face the area sqrt 2,
// so the height 3 / (2 sqrt 2) across its thickness, along (-1, 0, 1) /
// sqrt 2; an inverted one has none.
TEST(HexaHeights, ParallelepipedsAndAWedge) {
  const double a[3] = {2.0, 0.0, 0.0}, b[3] = {0.5, 1.0, 0.0}, c[3] = {0.3, 0.2, 0.8};
  auto cross = [](const double* u, const double* v, double* w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  std::vector<double> x(24);
  for (int n = 0; n < 8; ++n) {
    const double s = corner[n][0] > 0 ? 1.0 : 0.0, t = corner[n][1] > 0 ? 1.0 : 0.0, q = corner[n][2] > 0 ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i) x[std::size_t(3 * n + i)] = s * a[i] + t * b[i] + q * c[i];
  }
  double hv[3][3], h2[3], ab[3], ac[3], bc[3];
  hexa_heights(x.data(), hv, h2);
  cross(a, b, ab);
  cross(a, c, ac);
  cross(b, c, bc);
  const double vol = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
  const double* normals[3] = {ab, ac, bc};
  for (int p = 0; p < 3; ++p) {
    const double* m = normals[p];
    const double area = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), h = vol / area;
    EXPECT_NEAR(h2[p], h * h, 1e-14) << p;
    // along the normal, outward of one of the two faces
    const double along = (hv[p][0] * m[0] + hv[p][1] * m[1] + hv[p][2] * m[2]) / area;
    EXPECT_NEAR(std::abs(along), h, 1e-14) << p;
    EXPECT_NEAR(hv[p][0] * hv[p][0] + hv[p][1] * hv[p][1] + hv[p][2] * hv[p][2], h * h, 1e-14) << p;
  }

  std::vector<double> w = unit_cube();
  for (int n = 4; n < 8; ++n) w[std::size_t(3 * n + 2)] = 1.0 + w[std::size_t(3 * n)];
  hexa_heights(w.data(), hv, h2);
  const double ht = 1.5 / std::sqrt(2.0);
  EXPECT_NEAR(h2[0], ht * ht, 1e-14);
  EXPECT_NEAR(hv[0][0], -ht / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(hv[0][1], 0.0, 1e-14);
  EXPECT_NEAR(hv[0][2], ht / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(h2[1], 1.5 * 1.5 / (1.5 * 1.5), 1e-14);  // faces y = 0, 1: area 3/2
  EXPECT_NEAR(h2[2], 1.5 * 1.5 / 4.0, 1e-14);          // faces x = 0 (area 1), x = 1 (area 2)

  std::vector<double> inverted = unit_cube();
  for (int n = 0; n < 4; ++n)
    for (int i = 0; i < 3; ++i) std::swap(inverted[std::size_t(3 * n + i)], inverted[std::size_t(3 * (n + 4) + i)]);
  hexa_heights(inverted.data(), hv, h2);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(h2[p], 0.0);
}

TEST(Shape5, HexahedronCornersCentreAndDerivatives) {
  double shape[8], deriv[24];
  for (int k = 0; k < 8; ++k) {
    shape5(deriv, shape, corner[k][0], corner[k][1], corner[k][2], 8);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(shape[n], n == k ? 1.0 : 0.0) << "corner " << k << " node " << n;
  }
  shape5(deriv, shape, 0.0, 0.0, 0.0, 8);
  for (int j = 0; j < 3; ++j) {
    double sum = 0.0;
    for (int n = 0; n < 8; ++n) sum += deriv[j * 8 + n];
    EXPECT_EQ(sum, 0.0);
  }
  for (int n = 0; n < 8; ++n) EXPECT_EQ(shape[n], 0.125);
  // the derivatives are those of the shape functions (central differences)
  const double p[3] = {0.3, -0.55, 0.8}, h = 1e-6;
  shape5(deriv, shape, p[0], p[1], p[2], 8);
  for (int j = 0; j < 3; ++j) {
    double a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
    a[j] += h;
    b[j] -= h;
    double sa[8], sb[8], dd[24];
    shape5(dd, sa, a[0], a[1], a[2], 8);
    shape5(dd, sb, b[0], b[1], b[2], 8);
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(deriv[j * 8 + n], (sa[n] - sb[n]) / (2 * h), 1e-9);
  }
}

TEST(Shape5, TetrahedronAndOtherCounts) {
  double shape[4], deriv[12];
  shape5(deriv, shape, 0.2, 0.3, 0.1, 4);
  const double want[4] = {0.4, 0.2, 0.3, 0.1};
  for (int n = 0; n < 4; ++n) EXPECT_NEAR(shape[n], want[n], 1e-15);
  const double rows[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int n = 0; n < 4; ++n)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(deriv[j * 4 + n], rows[n][j]);
  double s6[6], d6[18];
  for (double& v : s6) v = 7.0;
  for (double& v : d6) v = 7.0;
  shape5(d6, s6, 0.1, 0.1, 0.1, 6);
  for (double v : s6) EXPECT_EQ(v, 7.0);
  for (double v : d6) EXPECT_EQ(v, 7.0);
}

TEST(Jacob5, VolumeAndCartesianDerivatives) {
  double shape[8], deriv[24], cartd[24], jac = 0.0;
  int istop = 5;
  std::vector<double> x = unit_cube();
  shape5(deriv, shape, 0.4, -0.2, 0.7, 8);
  jacob5(cartd, deriv, jac, x.data(), 8, 1, istop);
  EXPECT_NEAR(jac, 0.125, 1e-15);
  EXPECT_EQ(istop, 5);  // untouched on success

  // a distorted hexahedron reproduces the gradient of a linear field
  const double move[8][3] = {{0.1, 0, 0.05}, {0.2, 0.1, 0}, {0, -0.1, 0.1}, {0, 0.05, 0},
                             {-0.1, 0, 0},   {0.1, 0.1, 0.2}, {0.3, 0, -0.1}, {0, 0.1, 0.1}};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) x[std::size_t(3 * n + i)] = 2.0 * x[std::size_t(3 * n + i)] + move[n][i];
  const double b[3] = {1.5, -2.0, 0.75};
  for (double s : {-0.6, 0.3})
    for (double t : {-0.2, 0.9}) {
      shape5(deriv, shape, s, t, 0.1, 8);
      jacob5(cartd, deriv, jac, x.data(), 8, 1, istop);
      ASSERT_GT(jac, 0.0);
      for (int k = 0; k < 3; ++k) {
        double g = 0.0;
        for (int n = 0; n < 8; ++n)
          g += cartd[k * 8 + n] * (3.0 + b[0] * x[std::size_t(3 * n)] + b[1] * x[std::size_t(3 * n + 1)] +
                                   b[2] * x[std::size_t(3 * n + 2)]);
        EXPECT_NEAR(g, b[k], 1e-12);
      }
    }
}

TEST(Jacob5, InvertedOrFlatElementIsReported) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(lispa0::lures, dir.file("job.lst"), {fio::form::formatted, fio::status::replace}), 0);
  std::vector<double> x = unit_cube(), y(24);
  for (int n = 0; n < 8; ++n)  // nodes 1-4 and 5-8 exchanged
    for (int i = 0; i < 3; ++i) y[std::size_t(3 * n + i)] = x[std::size_t(3 * ((n + 4) % 8) + i)];
  double shape[8], deriv[24], cartd[24], jac = 0.0;
  for (double& v : cartd) v = 9.0;
  int istop = 0;
  shape5(deriv, shape, 0.0, 0.0, 0.0, 8);
  jacob5(cartd, deriv, jac, y.data(), 8, 42, istop);
  EXPECT_NEAR(jac, -0.125, 1e-15);
  EXPECT_EQ(istop, 1);
  for (double v : cartd) EXPECT_EQ(v, 9.0);

  // a flat element: jac exactly 0 is a failure
  for (int n = 4; n < 8; ++n) x[std::size_t(3 * n + 2)] = 0.0;
  istop = 0;
  jacob5(cartd, deriv, jac, x.data(), 8, 7, istop);
  EXPECT_EQ(jac, 0.0);
  EXPECT_EQ(istop, 1);
  fio::close(lispa0::lures);

  const auto lines = tk::lines_of(dir.file("job.lst"));
  ASSERT_EQ(lines.size(), std::size_t(2 * 16));
  const std::vector<std::string> head = {"",
                                         "",
                                         " PROGRAM halted in SUBROUTINE jacob5",
                                         "            zero or negative volume",
                                         "           element number    42",
                                         "",
                                         "",
                                         "     coordinates of element nodes",
                                         "         1 0.00000000E+00 0.00000000E+00 0.10000000E+01",
                                         "         2 0.10000000E+01 0.00000000E+00 0.10000000E+01"};
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(lines[k], head[k]) << k;
  EXPECT_EQ(lines[14], "         7 0.10000000E+01 0.10000000E+01 0.00000000E+00");
  EXPECT_EQ(lines[20], "           element number     7");
}

TEST(Jacob5, FailedReportWriteStopsTheRunAfterTheLoop) {
  tk::reset_all();  // no listing open: the write fails
  std::vector<double> x = unit_cube();
  for (int n = 4; n < 8; ++n) x[std::size_t(3 * n + 2)] = 0.0;
  double shape[8], deriv[24], cartd[24], jac;
  shape5(deriv, shape, 0.0, 0.0, 0.0, 8);
  int istop = 0;
  EXPECT_THROW(jacob5(cartd, deriv, jac, x.data(), 8, 1, istop), run_stopped);
  int stops = 0;
#pragma omp parallel for num_threads(3) reduction(+ : stops)
  for (int k = 0; k < 6; ++k) {
    double c[24], jj;
    int is = 0;
    jacob5(c, deriv, jj, x.data(), 8, k, is);
    stops += is;
  }
  EXPECT_EQ(stops, 6);
  EXPECT_THROW(jacob5_pending_stop(), run_stopped);
  jacob5_pending_stop();  // made once
}

namespace {

// A Gauss rule of 2x2x2 points for the hexahedron, one point for the
// tetrahedron, with the shape data of shape5.
struct rule {
  rvec weigp;
  rmat shape;
  rarr3 deriv;
  rule(int nnode) {
    const int ngaus = nnode == 8 ? 8 : 1;
    weigp = rvec(ngaus);
    shape = rmat(nnode, ngaus);
    deriv = rarr3(nnode, 3, ngaus);
    const double g = 1.0 / std::sqrt(3.0);
    for (int k = 1; k <= ngaus; ++k) {
      const double s = nnode == 8 ? g * corner[k - 1][0] : 0.25, t = nnode == 8 ? g * corner[k - 1][1] : 0.25,
                   q = nnode == 8 ? g * corner[k - 1][2] : 0.25;
      weigp(k) = nnode == 8 ? 1.0 : 1.0 / 6.0;
      shape5(deriv.ptr(1, 1, k), shape.ptr(1, k), s, t, q, nnode);
    }
  }
};

// Sections 1 (density 8), 2 (density 0) and 3 (density 3) at those
// positions of psecs.
struct sections {
  mat_dba::mater m[3];
  mat_dba::section s[3];
  sections() {
    const double dens[3] = {8.0, 0.0, 3.0};
    mat_dba::psecs = farray<mat_dba::psection, 1>(3);
    for (int k = 0; k < 3; ++k) {
      m[k].prope = rvec(6);
      m[k].prope(5) = dens[k];
      s[k].mtbas = &m[k];
      mat_dba::psecs(k + 1).p = &s[k];
    }
  }
  ~sections() { mat_dba::psecs = farray<mat_dba::psection, 1>(0); }
};

}  // namespace

TEST(Lumas5, LumpedMassesAndSetTotals) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(lispa0::lures, dir.file("job.lst"), {fio::form::formatted, fio::status::replace}), 0);
  sections secs;
  // nodes 1-8 the unit cube, 9-12 a tetrahedron of volume 1/6 (edges 1)
  rmat coord(3, 12);
  const std::vector<double> cube = unit_cube();
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) coord(i, n) = cube[std::size_t(3 * (n - 1) + i - 1)];
  const double tet[4][3] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 0, 1}};
  for (int n = 0; n < 4; ++n)
    for (int i = 0; i < 3; ++i) coord(i + 1, 9 + n) = tet[n][i];

  // three cubes on the same nodes: density 8, no section, density 0
  const imat lh = connectivity(8, {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}});
  ivec mh(3);
  mh(1) = 1;
  mh(2) = 0;
  mh(3) = 2;
  rmat emass(6, 12);
  double sumat = 0.5;
  const rule rh(8);
  lumas5(6, 12, 3, 8, 8, lh, mh, coord, emass, rh.weigp, rh.shape, rh.deriv, 1, sumat);
  for (int n = 1; n <= 8; ++n)
    for (int d = 1; d <= 6; ++d) EXPECT_NEAR(emass(d, n), d <= 3 ? 1.0 : 0.0, 1e-14) << n << " " << d;
  EXPECT_NEAR(sumat, 8.5, 1e-13);

  // a second set adds its total; the tetrahedron gets a quarter per node
  const imat lt = connectivity(4, {{9, 10, 11, 12}});
  ivec mt(1);
  mt(1) = 3;
  const rule rt(4);
  lumas5(6, 12, 1, 1, 4, lt, mt, coord, emass, rt.weigp, rt.shape, rt.deriv, 0, sumat);
  for (int n = 9; n <= 12; ++n) EXPECT_NEAR(emass(1, n), 3.0 / 6.0 / 4.0, 1e-15);
  EXPECT_NEAR(sumat, 8.5 + 0.5, 1e-13);
  fio::close(lispa0::lures);
  const auto lines = tk::lines_of(dir.file("job.lst"));  // only the first set printed
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " Total Mass of Element 5:  0.8000000E+01");
}

TEST(Lumas5, DistortedCubeLumpsByRowsAndInvertedOneStops) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(lispa0::lures, dir.file("job.lst"), {fio::form::formatted, fio::status::replace}), 0);
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  sections secs;
  // a brick 2 x 1 x 1 sheared in x: the volume stays 2, every node 1/8 of it
  rmat coord(3, 8);
  const std::vector<double> cube = unit_cube();
  for (int n = 1; n <= 8; ++n) {
    coord(1, n) = 2.0 * cube[std::size_t(3 * (n - 1))] + 0.5 * cube[std::size_t(3 * (n - 1) + 2)];
    coord(2, n) = cube[std::size_t(3 * (n - 1) + 1)];
    coord(3, n) = cube[std::size_t(3 * (n - 1) + 2)];
  }
  imat l = connectivity(8, {{1, 2, 3, 4, 5, 6, 7, 8}});
  ivec m(1);
  m(1) = 3;
  rmat emass(3, 8);
  double sumat = 0.0;
  const rule r(8);
  lumas5(3, 8, 1, 8, 8, l, m, coord, emass, r.weigp, r.shape, r.deriv, 0, sumat);
  EXPECT_NEAR(sumat, 6.0, 1e-13);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(emass(2, n), 0.75, 1e-14);

  l = connectivity(8, {{5, 6, 7, 8, 1, 2, 3, 4}});  // inverted
  try {
    lumas5(3, 8, 1, 8, 8, l, m, coord, emass, r.weigp, r.shape, r.deriv, 0, sumat);
    ADD_FAILURE() << "no stop";
  } catch (const run_stopped& e) {
    EXPECT_NE(std::string(e.what()).find("LUMAS5: zero or negative volume"), std::string::npos) << e.what();
  }
  fio::close(lispa0::lures);
  const auto lines = tk::lines_of(dir.file("job.lst"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], " PROGRAM halted in SUBROUTINE jacob5");
}

TEST(Surf05, BoundaryFacesInElementAndFaceOrder) {
  tk::reset_all();
  surf_db::surfa = surf_db::new_srf();
  // two hexahedra sharing the face 2 3 7 6 of the first
  surf05(connectivity(8, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}}), 2, 8);
  const std::vector<std::vector<int>> two = {{1, 4, 3, 2},   {1, 2, 6, 5},    {3, 4, 8, 7},   {4, 1, 5, 8},
                                             {5, 6, 7, 8},   {2, 3, 10, 9},   {2, 9, 11, 6},  {9, 10, 12, 11},
                                             {10, 3, 7, 12}, {6, 11, 12, 7}};
  EXPECT_EQ(segments(), two);
  EXPECT_EQ(surf_db::surfa->nelem, 10);

  // a second call leaves only its result: a wedge (3 = 4, 7 = 8)
  surf05(connectivity(8, {{1, 2, 3, 3, 5, 6, 7, 7}}), 1, 8);
  const std::vector<std::vector<int>> wedge = {
      {1, 3, 2, 0}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 1, 5, 7}, {5, 6, 7, 0}};
  EXPECT_EQ(segments(), wedge);
  EXPECT_EQ(surf_db::surfa->nelem, 5);

  // faces a,a,b,c and a,b,c,a become a,b,c: nodes 4 = 1 and 8 = 5; face 5
  // (4 1 5 8) is then 1 1 5 5, two distinct nodes, and gives no segment
  surf05(connectivity(8, {{1, 2, 3, 1, 5, 6, 7, 5}}), 1, 8);
  const std::vector<std::vector<int>> collapsed = {
      {1, 3, 2, 0}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 1, 5, 7}, {5, 6, 7, 0}};
  EXPECT_EQ(segments(), collapsed);

  // two tetrahedra sharing the face 2 3 4
  surf05(connectivity(4, {{1, 2, 3, 4}, {5, 3, 2, 4}}), 2, 4);
  const std::vector<std::vector<int>> tets = {{1, 3, 2, 0}, {1, 2, 4, 0}, {1, 4, 3, 0},
                                              {5, 2, 3, 0}, {5, 3, 4, 0}, {5, 4, 2, 0}};
  EXPECT_EQ(segments(), tets);
  surf_db::dalloc_srf(surf_db::surfa);
}

TEST(Surf05, BlockOfHexahedraHasItsOuterFaces) {
  tk::reset_all();
  surf_db::surfa = surf_db::new_srf();
  // 3 x 3 x 2 bricks: 2 (3*3 + 3*2 + 3*2) = 42 outer faces
  const int nx = 3, ny = 3, nz = 2;
  auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::vector<std::vector<int>> elems;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        elems.push_back({id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1),
                         id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)});
  surf05(connectivity(8, elems), int(elems.size()), 8);
  EXPECT_EQ(surf_db::surfa->nelem, 42);
  EXPECT_EQ(segments().size(), 42u);
  surf_db::dalloc_srf(surf_db::surfa);
}

TEST(CompareFaces, SameNodesInAnyOrder) {
  struct tcase {
    int n;
    int a[4], b[4];
    bool same;
  };
  for (const tcase& c : {tcase{3, {1, 2, 3}, {3, 1, 2}, true}, tcase{3, {1, 2, 3}, {1, 2, 4}, false},
                         tcase{4, {1, 2, 3, 4}, {4, 3, 2, 1}, true}, tcase{0, {}, {}, true}}) {
    bool flag = !c.same;
    compare_faces(c.n, c.a, c.b, flag);
    EXPECT_EQ(flag, c.same);
  }
}
