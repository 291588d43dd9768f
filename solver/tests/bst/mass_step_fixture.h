// Small flat BST sheets for the tests of the lumped mass, the critical
// increment and the initial stresses: a grid of cells on given grid lines,
// two triangles a cell, with its patch nodes from the neighbour search; an
// elastic SHELL1 section or a SHELL5 laminate made as the readers leave them.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "auxil/farray.h"
#include "bst/ele12_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::testkit {

inline constexpr double ms_young = 210000.0, ms_poiss = 0.3, ms_dens = 7.85e-9;

// An elastic material (type 2, isotropic) with its plane-stress matrix.
inline mat_dba::mater& ms_material(double e = ms_young, double nu = ms_poiss, double dens = ms_dens) {
  auto m = mat_dba::ini_mat();
  m->matno = mat_dba::numats + 1;
  m->mtype = 2;
  m->matdef(2) = 2;
  m->matdef(3) = 1;
  m->prope = rvec(10);
  m->prope.fill(0.0);
  m->prope(1) = e;
  m->prope(2) = nu;
  m->prope(5) = dens;
  m->prope(7) = e / (1 - nu * nu);
  m->prope(8) = nu * m->prope(7);
  m->prope(9) = m->prope(7);
  m->prope(10) = e / (2 * (1 + nu));
  mat_dba::mater& raw = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return raw;
}

// A SHELL1 section of thickness h0 on the material; returns its position.
inline int ms_section(mat_dba::mater& mat, double h0, int nlayr = 3) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 11;
  s->mabas = mat.matno;
  s->mtbas = &mat;
  s->iprop = ivec(4);
  s->iprop(1) = nlayr;
  s->rprop = rvec(3);
  s->rprop(1) = h0;
  s->rprop(3) = 1000.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return mat_dba::nusect;
}

// A SHELL5 section of thickness h0 and density dens with the membrane
// matrix dm and the normalised bending matrix db (column by column).
inline int ms_laminate(double h0, double dens, const std::array<double, 9>& dm, const std::array<double, 9>& db) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 15;
  s->mabas = -1;
  s->iprop = ivec(3);
  s->iprop(1) = 1;
  s->rprop = rvec(34);
  s->rprop.fill(0.0);
  s->rprop(1) = h0;
  s->rprop(3) = 1000.0;
  s->rprop(5) = dens;
  for (int k = 0; k < 9; ++k) {
    s->rprop(6 + k) = dm[std::size_t(k)];
    s->rprop(15 + k) = db[std::size_t(k)];
  }
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return mat_dba::nusect;
}

// Nodes on the grid lines xs x ys, numbered row by row from 1 (npo_db::coora
// and coord), with the boundary codes (all 0); cell (i, j) cut into
// (i,j)(i+1,j)(i+1,j+1) and (i,j)(i+1,j+1)(i,j+1); labels 1, 2, ...
struct ms_sheet {
  int nx = 0, ny = 0, npoin = 0;
  ele12_db::ele12_set set;

  ms_sheet(const std::vector<double>& xs, const std::vector<double>& ys, int matno, int nlayr = 3, int nvare = 4)
      : nx(int(xs.size()) - 1), ny(int(ys.size()) - 1), npoin(int(xs.size() * ys.size())) {
    rmat c(3, npoin);
    c.fill(0.0);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        c(1, node(i, j)) = xs[std::size_t(i)];
        c(2, node(i, j)) = ys[std::size_t(j)];
      }
    std::vector<std::array<int, 3>> tris;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        tris.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
        tris.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
      }
    build(c, tris, matno, nlayr, nvare);
  }
  ms_sheet(const rmat& c, const std::vector<std::array<int, 3>>& tris, int matno, int nlayr = 3, int nvare = 4)
      : npoin(int(c.size(2))) {
    build(c, tris, matno, nlayr, nvare);
  }

  int node(int i, int j) const { return 1 + i + (nx + 1) * j; }

  void build(const rmat& c, const std::vector<std::array<int, 3>>& tris, int matno, int nlayr, int nvare) {
    npo_db::coord = c;
    npo_db::coora = c;
    npo_db::iffix = ivec(npoin);
    npo_db::iffix.fill(0);
    set.sname = "SHEET";
    int label = 0;
    for (const auto& t : tris) {
      ele12_db::ele12 e = ele12_db::new_ele12();
      e.numel = ++label;
      e.matno = matno;
      e.nvare = nvare;
      for (int k = 0; k < 3; ++k) e.lnods(k + 1) = t[std::size_t(k)];
      e.gausv = rmat(nvare, nlayr);
      e.gausv.fill(0.0);
      const double* p1 = c.ptr(1, t[0]);
      const double* p2 = c.ptr(1, t[1]);
      const double* p3 = c.ptr(1, t[2]);
      e.elvar(ele12_db::ev_area) = ((p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1])) / 2.0;
      e.elvar(ele12_db::ev_thick) = 1.0;
      set.elems.push_back(std::move(e));
    }
    set.nelem = label;
    ele12_db::nghb12(set.lside, set.nelem, set.elems);
    ctrl_db::mscal = 1.0;
  }

  // The critical increment of the set from deltc.
  double increment(double deltc = 1.0, int iwrit = 0) {
    ele12_db::stif12(set, deltc, npo_db::coora, npo_db::iffix, iwrit);
    return deltc;
  }
};

}  // namespace vosk::testkit
