// The stand-alone cube search of cscm_mod: a driver that pairs slave nodes
// with master segments through an explicit array of cube corners (nearest
// centroid among the segments of the node's cube), the converters between
// item-to-cube lists and cube tables, a thick cube walk, the marking of the
// pair grid's cube records along curved master sides, triangle sampling and
// a writer of a cube grid as a NuQ hexahedron mesh. Nothing in a run calls
// them; they share the cube numbering and box widening of cscm_mod.h.
//
// Cube tables (cn for nodes, ce for segments, cne for candidates): one
// column per non-empty cube in ascending cube number, row 1 the cube (cne:
// the node), row 2 the member count m, rows 3..m+2 the members in the order
// met. Nodes are named by their position in the node list.
#pragma once

#include "cont4/cscm_mod.h"

namespace vosk::cscm_mod {

// The driver: cube side ri = 0.002 over the box of both surfaces (a grid of
// more cubes than the cube-search memory allows stops the run). ne(2, ne_c):
// slave node position and nearest segment (0 when none lies within 1e8);
// with no cube holding both, touch is false and ne the single pair (1, 1).
void cscm(const rmat& coors, const ivec& slcnod, const imat& slcseg, const ivec& snr, int nnodes_n, int nelems_n,
          const rmat& coorm, const ivec& mlcnod, const imat& mlcseg, const ivec& mnr, int nnodes_e, int nelems_e,
          imat& ne, int& ne_c, bool& touch, double& ri);

// Corner array cubes(6, ncubes): lower corner in rows 1-3, upper in 4-6,
// the steps (pmax - pmin)/n accumulated cube by cube.
void cubemesh(dimin pmin, dimin pmax, int nx, int ny, int nz, int ncubes, rmat& cubes);
// Cube of every node used by a segment (segment order, each node once), by
// walking from the middle of the grid; then the cube-to-node table.
void nodeclass(const rmat& coor, const ivec& lcnod, const imat& lcseg, const ivec& nr, int nnodes, int nelems, int nx,
               int ny, int nz, const rmat& cubes, int ncubes, imat& cn, int& cn_r, int& cn_c, ivec& cubespos,
               ivec& cubesfoundn);
// Cube nc(i) of every listed node by walking from icube (left at the last
// node's cube); a point outside the corner array's box gets 0.
void nodeclasssint(const rmat& coor, const ivec& lcnod, int nnodes, int nx, int ny, int nz, const rmat& cubes,
                   int ncubes, int& icube, ivec& nc);
void nccn(const ivec& nc, int nnodes, int ncubes, imat& cn, int& cn_r, int& cn_c, ivec& cubespos, ivec& cubesfound);
// ec: per segment, row 1 the number of cubes, then the cubes.
void ecce(const imat& ec, int nelems, int ncubes, imat& ce, int& ce_r, int& ce_c, ivec& cubespos, ivec& cubesfound);
void maycontact(const imat& cn, const ivec& cubesposn, const ivec& cubesfoundn, const imat& ce, const ivec& cubespose,
                const ivec& cubesfounde, int ncubes, int nnodes, imat& cne, int& cne_r, int& cne_c, bool& touch);
// Nearest centroid per candidate column (nodes of coorn/lcnodn, segments of
// coore/lcsege); nearestt3 is the same operation, nearestt does nothing.
void nearestt2(const rmat& coorn, const ivec& lcnodn, int nnodes_n, const rmat& coore, const ivec& lcnode,
               const imat& lcsege, const ivec& nre, int nelems_e, const imat& cne, int cne_r, int cne_c, imat& ne,
               int& ne_c);
void nearestt3(const rmat& coorn, const ivec& lcnodn, int nnodes_n, const rmat& coore, const ivec& lcnode,
               const imat& lcsege, const ivec& nre, int nelems_e, const imat& cne, int cne_r, int cne_c, imat& ne,
               int& ne_c);
inline void nearestt(const rmat&, const ivec&, int, const rmat&, const ivec&, const imat&, const ivec&, int,
                     const imat&, bool&) {}
void centroid(int element, const rmat& coor, const ivec& lcnod, const imat& lcseg, const ivec& nr, dim& cent);
void dist2points(dimin point1, dimin point2, double& dist);
void maxside(dimin point1, dimin point2, dimin point3, double& maxdist);
inline void numofdiv(double maxdist, double invri, int& ndiv) { ndiv = int(maxdist * invri); }
// (ndiv+1)(ndiv+2)/2 sample points of the triangle, row by row.
void elemmesh(dimin point1, dimin point2, dimin point3, int ndiv, rmat& nodescoord, int& nnodes);
// Computes nothing: its three list outputs are left unallocated.
void elemsclassremesh(double ri, const rmat& coor, const ivec& lcnod, const imat& lcseg, int nnodes, int nelems,
                      int ndiv_x, int ndiv_y, int ndiv_z, const rmat& cubes, int ncubes, imat& ce, ivec& cubespose,
                      int& ce_r, int& ce_c, ivec& cubesfounde);
// Largest difference of one cube coordinate between any two of the cubes.
void dcubemax(int cube1, int cube2, int cube3, int nx, int ny, int& dc);
// Thick walk: main coordinate from one cube before k0 to one beyond the
// end, a 3 x 3 block across it at each position; nk = 9 (|d| + 3) cubes.
void edgecubeclass(int x, int y, int z, int d, int dmax, int nx, int ny, int ncubes, int k0, ivec& k, int& nk);
// Marks (contactcolor 10, marker, initial minimum thickness) the cube
// records within one cube of the walks along the curved sides of each
// segment (code segcurv(iseg)).
void elemscurvclass(const rmat& coor, const ivec& lcnod, int nnodes, int nseg, const imat& lcseg, int nx, int ny,
                    int nz, int ncubes, dimin pmin, dimin pmax, const ivec& cubpos, farray<cube_, 1>& ce,
                    int lkpedges, const ivec& segcurv);
void edgenclass(int k1, int k2, int nx, int ny, int nz, int ncubes, int nneig, const ivec& cubpos, ivec& k_edges,
                farray<cube_, 1>& ce);
// The grid box and the cubes with hexasid(j) > 0 as NuQ hexahedra, node
// labels from inilabel + 1 (0 when absent); inilabel gets the last.
void plotcubesarch(int unit, dimin pmin, dimin pmax, double ri, const std::array<int, 3>& ndiv, int ncubes,
                   const ivec& hexasid, int* inilabel = nullptr);

}  // namespace vosk::cscm_mod
