// The cube-search grid of a contact-4 pair: a regular grid of cubes of side
// ri over the master's bounding box (widened by four cubes below and three to
// four above on every axis), with, for every non-empty cube, the master
// segments that lie within one cube of it; and around it a coarse block grid
// of blocks of the grid's own size, whose middle block (mcub) is the grid.
//
// Cubes and blocks are numbered ix + nx*(iy + ny*iz) + 1 from zero-based
// positions, x fastest. Point location (nodeclass3) runs in the contact
// search's parallel loop: pure, inline, no division by a stored quantity
// beyond the three per axis. The registration passes run serially.
#pragma once

#include <array>
#include <cstdlib>

#include "auxil/farray.h"
#include "cont4/cubetype.h"
#include "cont4/geomdim.h"

namespace vosk::cscm_mod {

using geomdim::dim;
using geomdim::dimin;

// Grid state of a pair (kept by the pair record): the box, the cube side, the
// counts, the cube positions by number and the non-empty cubes, whose segment
// lists all sit in `ceblock`.
struct pairgrid {
  dim pmin{0, 0, 0}, pmax{0, 0, 0};
  double ri = 0.0, rimax = 0.0, de = 0.0;
  int nx = 1, ny = 1, nz = 1;
  int ncubes = 0;
  int cubposl = 0;      // allocated length of cubpos
  ivec cubpos;          // by cube number: 0 empty, else the position in ce
  int ncubfill = 0;     // non-empty cubes
  farray<cube_, 1> ce;  // the non-empty cubes, ascending cube number
  ivec ceblock;         // the segment lists of ce(1), ce(2), ... one after another
  dim pmint{0, 0, 0}, pmaxt{0, 0, 0};
  std::array<int, 3> nt{0, 0, 0};
  int mcub = 0;
  dim pminp{0, 0, 0};

  pairgrid() = default;
  pairgrid(const pairgrid& o) { *this = o; }
  // A copy gets its own block, and its cube records view it.
  pairgrid& operator=(const pairgrid& o);
  pairgrid(pairgrid&&) noexcept = default;
  pairgrid& operator=(pairgrid&&) noexcept = default;
};

// Componentwise minimum and maximum of the listed nodes' coordinates.
void domain(const rmat& coorm, const ivec& mlcnod, int nnodes_e, dim& pmin, dim& pmax);
// Three times the componentwise extent of all columns of coor.
void domaint(const rmat& coor, dim& l);
// Widens the box by 4*ri below, counts the cubes per axis and snaps the upper
// corner to a whole number of cubes (3 to 4 cubes above the old one).
void ndivcalc(dim& pmin, dim& pmax, double ri, int& ndiv_x, int& ndiv_y, int& ndiv_z, int& ncubes);
// The block grid around the grid box: 2*(int(3*lt/E) + 1) + 1 blocks of the
// grid's edge E per axis, the grid in the middle.
void ndivcalct(dimin lt, dimin pmin, dimin pmax, dim& pmintp, dim& pmaxtp, std::array<int, 3>& nt);

// Number of the cube of the point: per axis the truncation of
// ((p - pmin) * n) / (pmax - pmin). A point outside the grid on any axis
// (below pmin, on or above pmax, or not a number) gets 0.
inline void nodeclass3(dimin coor, dimin pmin, dimin pmax, int nx, int ny, int nz, int& icube) {
  const int n[3] = {nx, ny, nz};
  int i[3];
  for (int k = 0; k < 3; ++k) {
    const double q = ((coor[k] - pmin[k]) * double(n[k])) / (pmax[k] - pmin[k]);
    if (!(q >= 0.0 && q < double(n[k]))) {
      icube = 0;
      return;
    }
    i[k] = int(q);
  }
  icube = i[0] + nx * (i[1] + ny * i[2]) + 1;
}

// Zero-based coordinates of cube k.
inline void cubeposition(int k, int nx, int ny, std::array<int, 3>& cubep) {
  const int iz = (k - 1) / (nx * ny);
  const int r = k - nx * ny * iz;
  const int iy = (r - 1) / nx;
  cubep = {r - nx * iy - 1, iy, iz};
}

// Differences cubepf - cubepi, the largest magnitude d and its axis dmax
// (ties to x before y and z, to y before z).
inline void dirmax(const std::array<int, 3>& cubepi, const std::array<int, 3>& cubepf, int& x, int& y, int& z, int& d,
                   int& dmax) {
  x = cubepf[0] - cubepi[0];
  y = cubepf[1] - cubepi[1];
  z = cubepf[2] - cubepi[2];
  const int ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
  if (ax >= ay && ax >= az) {
    dmax = 1;
    d = ax;
  } else if (ay >= az) {
    dmax = 2;
    d = ay;
  } else {
    dmax = 3;
    d = az;
  }
}

// The cube walk from k0 along the differences (x, y, z) with main axis dmax:
// |d_main| + 1 cubes into kp(1..nk); the other offsets are the truncations of
// (t*s*d_i) * (1/d_main), toward the start cube.
inline void edgepcubeclass(int x, int y, int z, int d, int dmax, int nx, int ny, int /*ncubes*/, int k0, ivec& kp,
                           int& nk) {
  if (d == 0) {
    kp(1) = k0;
    nk = 1;
    return;
  }
  const int dd[3] = {x, y, z};
  const int j = dmax - 1;
  const int s = dd[j] > 0 ? 1 : -1;
  const double r = 1.0 / double(dd[j]);
  const int steps[3] = {1, nx, nx * ny};
  nk = std::abs(dd[j]) + 1;
  for (int t = 0; t < nk; ++t) {
    int k = k0;
    for (int i = 0; i < 3; ++i) {
      const int adv = i == j ? t * s : int(double(static_cast<long long>(t) * s * dd[i]) * r);
      k += adv * steps[i];
    }
    kp(t + 1) = k;
  }
}

// Counting pass: cen(n) = segments registered in cube n, then cubpos and
// cubesfilled of the non-empty cubes in ascending order, and their number.
// cubesfound and cube_aux are work lists of at least ncubes entries;
// lkpedges and lkedges the lengths of the two walk lists.
void elemsclassedge(const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr, int nelems,
                    int nx, int ny, int nz, dimin pmin, dimin pmax, int ncubes, int cubposl, ivec& cen, ivec& cubpos,
                    int& ncubfill, ivec& cubesfilled, lvec& cubesfound, ivec& cube_aux, int lkpedges, int lkedges);
// Filling pass: appends every segment to the lists of the cubes the counting
// pass counted it in (same inputs; ce sized from the counting pass).
void elemsclassedge2(const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr, int nelems,
                     int nx, int ny, int nz, dimin pmin, dimin pmax, int ncubes, int ncubfill, int cubposl,
                     const ivec& cubpos, farray<cube_, 1>& ce, lvec& cubesfound, ivec& cube_aux, int lkpedges,
                     int lkedges);

// The non-empty cube records of a grid after the counting pass: ncubfill
// records with their ids, exact list lengths and views into one block.
void allocatecubes(pairgrid& g, const ivec& cen, const ivec& cubesfilled);
// Frees the cube records with their lists.
void releasecubes(pairgrid& g);
// Registers the master segments in the grid whose box and counts are set:
// allocates cubpos (cubposl entries) when shorter, runs the counting pass,
// makes the cube records and runs the filling pass.
void fillgrid(pairgrid& g, const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr,
              int nelems, ivec& cen, ivec& cubesfilled, lvec& cubesfound, ivec& cube_aux, int lkpedges, int lkedges);
// Lays the block grid around the grid (with the model size lt) and finds the
// block of the grid's centre.
void blockgrid(pairgrid& g, dimin lt);

}  // namespace vosk::cscm_mod
