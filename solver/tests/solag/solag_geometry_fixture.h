// SOLAG sets for the tests of the reference geometry, the time step and the
// masses: elements on nodes of their own (element k on the nodes 8(k-1)+1
// to 8k, in local order) with pelems filled, and random distorted
// hexahedra.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "solag/ele18_db.h"
#include "solag_fixture.h"

namespace vosk::testkit {

using hex8 = std::array<point3, 8>;

// The set's options that the geometry reads.
struct geo_options {
  int ngaus = 8;
  bool shell = false;
  bool alshf = false;
  bool stabl = false;
  bool check = false;
  int locax = 0;
};

// A set of the given elements appended to the module's list, each on nodes
// of its own, pelems pointing at them in list order; the node table is
// replaced by the elements' corners (labels 1, 2, ...).
inline ele18_db::ele18_set& geo_set(const std::vector<hex8>& elems, const geo_options& o = {},
                                    const char* name = "GEO") {
  std::vector<int> labels;
  std::vector<point3> pts;
  for (const hex8& h : elems)
    for (const point3& p : h) {
      labels.push_back(int(pts.size()) + 1);
      pts.push_back(p);
    }
  solag_nodes(labels, pts);
  auto s = std::make_unique<ele18_db::ele18_set>();
  s->sname = name;
  s->ngaus = o.ngaus;
  s->shell = o.shell;
  s->alshf = o.alshf;
  s->stabl = o.stabl;
  s->check = o.check;
  s->locax = o.locax;
  s->btscal = 1.0;
  s->gpc.allocate(3, o.ngaus);
  for (std::size_t k = 0; k < elems.size(); ++k) {
    std::unique_ptr<ele18_db::ele18> e;
    ele18_db::new_ele18e(e);
    e->numel = int(k) + 1;
    e->matno = 1;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = int(8 * k) + i;
    if (o.shell) {
      e->nfdas.allocate(2, 8, 4);
      e->jacin.allocate(2, 2, o.ngaus);
    }
    ele18_db::add_ele18e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(elems.size());
  s->pelems.allocate(s->nelem);
  int k = 0;
  for (ele18_db::ele18* e = s->head.get(); e; e = e->next.get()) s->pelems(++k).p = e;
  ele18_db::ele18_set& r = *s;
  ele18_db::add_ele18(std::move(s), ele18_db::head, ele18_db::tail);
  return r;
}

// A box with node 1 at o and edges e12, e14, e15 (solag_box).
inline hex8 geo_box(const point3& o, const point3& e12, const point3& e14, const point3& e15) {
  return solag_box(o, e12, e14, e15);
}

// The unit cube turned and stretched a little at random, every corner then
// moved by up to `shake` in each direction: a convex, well-shaped but
// distorted hexahedron.
inline hex8 geo_random_hex(std::mt19937& gen, double shake = 0.15) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  hex8 h = solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const double a = u(gen), b = u(gen);  // turn about z, then about x
  for (point3& p : h) {
    const double x = p[0] * std::cos(a) - p[1] * std::sin(a), y = p[0] * std::sin(a) + p[1] * std::cos(a);
    const double z = p[2];
    p = {x + shake * u(gen), y * std::cos(b) - z * std::sin(b) + shake * u(gen),
         y * std::sin(b) + z * std::cos(b) + shake * u(gen)};
  }
  return h;
}

// The volume of the hexahedron with bilinear faces: 24 tetrahedra from its
// centroid to the triangles that each face's centre makes with its edges
// (equal to the integral of the trilinear Jacobian).
inline double geo_volume(const hex8& h) {
  static constexpr int faces[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                      {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  point3 c{0, 0, 0};
  for (const point3& p : h)
    for (int i = 0; i < 3; ++i) c[std::size_t(i)] += p[std::size_t(i)] / 8.0;
  double v = 0.0;
  for (const auto& f : faces) {
    point3 fc{0, 0, 0};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) fc[std::size_t(i)] += h[std::size_t(f[k] - 1)][std::size_t(i)] / 4.0;
    for (int k = 0; k < 4; ++k) {
      const point3& a = h[std::size_t(f[k] - 1)];
      const point3& b = h[std::size_t(f[(k + 1) % 4] - 1)];
      const double p[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
      const double q[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
      const double r[3] = {fc[0] - c[0], fc[1] - c[1], fc[2] - c[2]};
      v += (r[0] * (p[1] * q[2] - p[2] * q[1]) + r[1] * (p[2] * q[0] - p[0] * q[2]) +
            r[2] * (p[0] * q[1] - p[1] * q[0])) /
           6.0;
    }
  }
  return v;
}

}  // namespace vosk::testkit
