// A small BST sheet for the internal-force tests: a grid of nx x ny squares
// of side len, each cut into two triangles, with its patch nodes found by the
// neighbour search, the nodal arrays of the model, and an elastic or
// elastic-plastic SHELL1 section (or a SHELL5 laminate) made directly as the
// readers leave them.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "auxil/farray.h"
#include "bst/ele12_db.h"
#include "bst/resv12.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

inline constexpr double young = 210000.0, poiss = 0.3;

// A SHELL1 material: elastic (submodel 1), or the transversely isotropic
// Hill 1948 law with yield stress 250 + 1000 ep (submodel 5).
inline mat_dba::mater& bst_material(bool plastic) {
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->mtype = plastic ? 2 : 1;
  m->matdef(2) = 2;
  m->matdef(3) = plastic ? 3 : 1;
  m->matdef(4) = 2;
  m->matdef(5) = 1;
  m->matdef(8) = plastic ? 5 : 1;
  m->prope = rvec(10);
  m->prope = 0.0;
  m->prope(1) = young;
  m->prope(2) = poiss;
  m->prope(7) = young / (1 - poiss * poiss);
  m->prope(8) = poiss * m->prope(7);
  m->prope(9) = m->prope(7);
  m->prope(10) = young / (2 * (1 + poiss));
  m->propp = rvec(27);
  m->propp = 0.0;
  if (plastic) {
    m->propp(1) = 250.0;
    m->propp(2) = 1000.0;
    m->propp(5) = std::numeric_limits<double>::max();  // plasticity never ends
    m->propp(12) = 1.0;
    mat_dba::hillco(m->propp, m->matdef, m->prope);
  }
  mat_dba::mater& raw = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return raw;
}

// A SHELL1 section of thickness h0 with nlayr Gauss layers on the material.
inline mat_dba::section& bst_section(mat_dba::mater& mat, double h0, int nlayr, double minthi = 0.0,
                                     double maxthi = 1000.0) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 11;
  s->mabas = mat.matno;
  s->mtbas = &mat;
  s->iprop = ivec(3);
  s->iprop(1) = nlayr;
  s->rprop = rvec(3);
  s->rprop(1) = h0;
  s->rprop(2) = minthi;
  s->rprop(3) = maxthi;
  mat_dba::section& raw = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return raw;
}

// A SHELL5 laminate: layer l of thickness th[l] with the plane-stress matrix
// q[l] (column by column); h0 the sum of the layer thicknesses.
inline mat_dba::section& bst_laminate(const std::vector<double>& th, const std::vector<std::array<double, 9>>& q) {
  const int n = int(th.size());
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 15;
  s->mabas = -1;
  s->iprop = ivec(2 + 2 * n);
  s->iprop(1) = n;
  s->rprop = rvec(34 + 11 * (n - 1));
  s->rprop = 0.0;
  double h0 = 0.0;
  for (int l = 0; l < n; ++l) {
    s->iprop(3 + 2 * l) = 5;
    s->rprop(24 + 11 * l) = th[l];
    for (int k = 0; k < 9; ++k) s->rprop(26 + 11 * l + k) = q[l][k];
    h0 += th[l];
  }
  s->rprop(1) = h0;
  s->rprop(2) = 0.0;
  s->rprop(3) = 1000.0;
  mat_dba::section& raw = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return raw;
}

struct bst_sheet {
  int nx, ny, npoin;
  double len;
  ele12_db::ele12_set set;

  // nvare rows of Gauss-point values, the section at position matno.
  bst_sheet(int nx_, int ny_, double len_, int matno, int nlayr, int nvare, bool quad = false)
      : nx(nx_), ny(ny_), npoin((nx_ + 1) * (ny_ + 1)), len(len_) {
    npo_db::coord = rmat(3, npoin);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        npo_db::coord(1, node(i, j)) = i * len;
        npo_db::coord(2, node(i, j)) = j * len;
      }
    npo_db::coora = npo_db::coord;
    npo_db::coorc = npo_db::coord;
    npo_db::resid = rmat(3, npoin);
    npo_db::iffix = ivec(npoin);
    npo_db::coorb = rmat(3, npoin);
    npo_db::coort = rmat(3, npoin);
    npo_db::ifact = ivec(npoin);
    set.sname = "SHEET";
    set.quad = quad;
    int label = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int tri[2][3] = {{node(i, j), node(i + 1, j), node(i + 1, j + 1)},
                               {node(i, j), node(i + 1, j + 1), node(i, j + 1)}};
        for (const auto& t : tri) {
          ele12_db::ele12 e = ele12_db::new_ele12();
          e.numel = ++label;
          e.matno = matno;
          e.nvare = nvare;
          for (int k = 0; k < 3; ++k) e.lnods(k + 1) = t[k];
          e.gausv = rmat(nvare, nlayr);
          e.elvar(1) = len * len / 2.0;
          e.elvar(6) = 1.0;
          set.elems.push_back(std::move(e));
        }
      }
    set.nelem = label;
    ele12_db::nghb12(set.lside, set.nelem, set.elems);
  }
  int node(int i, int j) const { return 1 + i + (nx + 1) * j; }

  // Moves every node to f(initial position): coorc stays, coora moves.
  void move(const std::function<std::array<double, 3>(const double*)>& f) {
    for (int n = 1; n <= npoin; ++n) {
      const auto p = f(npo_db::coorc.ptr(1, n));
      for (int k = 0; k < 3; ++k) npo_db::coora(k + 1, n) = p[k];
    }
  }
  // The configuration x0 + du for du(3, npoin) as one flat vector.
  void displace(const std::vector<double>& du) {
    for (int n = 1; n <= npoin; ++n)
      for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) = npo_db::coorc(k, n) + du[3 * (n - 1) + k - 1];
  }
  // Stress-free state again: zero history, element values and residual.
  void unload() {
    for (auto& e : set.elems) {
      e.gausv = 0.0;
      for (int k = 6; k <= 12; ++k) e.elvar(k) = 0.0;
    }
    npo_db::resid = 0.0;
  }
  // One call of the internal forces; returns ierr.
  int forces(double ttime = 0.0) {
    int ierr = 0;
    ele12_db::resv12(set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, ttime, npo_db::coorb,
                     npo_db::coort, npo_db::ifact, npo_db::coord);
    return ierr;
  }
  std::vector<double> residual() const { return {npo_db::resid.begin(), npo_db::resid.end()}; }
};

}  // namespace vosk::testkit
