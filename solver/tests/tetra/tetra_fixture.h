// Small TETRA models for the unit tests: nodes by label and coordinates,
// solid sections on materials made directly, blocks of cubes split into six
// tetrahedra each, and TETRA sets laid out by hand.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tetra/ele04_db.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using tpoint = std::array<double, 3>;
using tetra_nodes4 = std::array<int, 4>;

// Nodes labelled labels(k) at pts(k) (labels ascending); current = initial
// coordinates, every degree-of-freedom code 1, emass and resid zero.
inline void tetra_nodes(const std::vector<int>& labels, const std::vector<tpoint>& pts) {
  const int n = int(pts.size());
  ctrl_db::npoin = n;
  ctrl_db::ndofn = 3;
  ctrl_db::ndime = 3;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(3, n);
  npo_db::ifpre = imat(3, n);
  npo_db::ifpre.fill(1);
  npo_db::emass = rmat(3, n);
  npo_db::resid = rmat(3, n);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = labels[std::size_t(k - 1)];
    for (int d = 1; d <= 3; ++d) npo_db::coord(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
  npo_db::coora = npo_db::coord;
}

// A solid section (secty) on material m; null m gives a section without
// base material, iprop(4) and rprop(4) zero.
inline mat_dba::section& tetra_section(int secno, mat_dba::mater* m, int secty = 0) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = m ? m->matno : -1;
  s->mtbas = m;
  s->iprop = ivec(4);
  s->rprop = rvec(4);
  if (m) s->iprop(2) = mat_dba::get_nvar(*m, 0);
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// Signed volume of the tetrahedron a, b, c, d.
inline double tetra_volume(const tpoint& a, const tpoint& b, const tpoint& c, const tpoint& d) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
          u[2] * (v[0] * w[1] - v[1] * w[0])) /
         6.0;
}

// A block of nx x ny x nz cubes of side h, each split into six tetrahedra
// around its diagonal from its lowest to its highest corner. Node (i, j, k)
// at (i h, j h, k h) has the number 1 + i + (nx + 1) (j + (ny + 1) k) and
// the label ten times that; elements are given by node numbers, each with
// a positive volume.
struct tetra_block {
  int nx = 1, ny = 1, nz = 1;
  double h = 1.0;
  std::vector<tpoint> pts;
  std::vector<int> labels;
  std::vector<tetra_nodes4> elems;

  tetra_block(int x, int y, int z, double side = 1.0) : nx(x), ny(y), nz(z), h(side) {
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          pts.push_back({i * h, j * h, k * h});
          labels.push_back(10 * node(i, j, k));
        }
    static constexpr int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          for (const auto& p : perm) {
            int c[3] = {0, 0, 0};
            tetra_nodes4 e{};
            e[0] = node(i, j, k);
            for (int s = 0; s < 3; ++s) {
              c[p[s]] = 1;
              e[std::size_t(s + 1)] = node(i + c[0], j + c[1], k + c[2]);
            }
            if (tetra_volume(at(e[0]), at(e[1]), at(e[2]), at(e[3])) < 0.0) std::swap(e[2], e[3]);
            elems.push_back(e);
          }
  }
  int node(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  const tpoint& at(int n) const { return pts[std::size_t(n - 1)]; }
  void make_nodes() const { tetra_nodes(labels, pts); }
  // The element cards of section secno, labels from 1.
  std::string cards(int secno = 1) const {
    std::string t;
    for (std::size_t e = 0; e < elems.size(); ++e) {
      t += std::to_string(e + 1) + " " + std::to_string(secno);
      for (int n : elems[e]) t += " " + std::to_string(labels[std::size_t(n - 1)]);
      t += "\n";
    }
    return t;
  }
};

// A set named name of the given elements (internal node numbers, section
// position matno, labels from 1), appended to the module's list.
inline ele04_db::ele04_set& tetra_set(const std::string& name, const std::vector<tetra_nodes4>& elems, bool nodvo,
                                       int matno = 1) {
  auto s = std::make_unique<ele04_db::ele04_set>();
  s->sname = name;
  s->nodvo = nodvo;
  s->lside = !nodvo;
  for (std::size_t k = 0; k < elems.size(); ++k) {
    ele04_db::ele04 e;
    e.numel = int(k) + 1;
    e.matno = matno;
    for (int i = 1; i <= 4; ++i) e.lnods(i) = elems[k][std::size_t(i - 1)];
    s->elems.push_back(std::move(e));
  }
  s->nelem = int(elems.size());
  ele04_db::ele04_set& r = *s;
  ele04_db::sets.push_back(std::move(s));
  if (nodvo) ele04_db::nodvo = true;
  return r;
}

// The patch of node i of the current build: its own number, then its
// neighbours.
inline std::vector<int> tetra_patch(int i) {
  std::vector<int> p;
  for (int k = ele04_db::nlptr(i); k < ele04_db::nlptr(i + 1); ++k) p.push_back(ele04_db::nlnod(k));
  return p;
}

}  // namespace vosk::testkit
