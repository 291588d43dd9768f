// The contact-4 pair search below the step: the cube grid of a pair (memory
// budget, cube side, global build, local rebuild, cube lists), the control of
// how often it is rebuilt, the nearest master segment of a slave node and the
// projection and classification of a slave node on the master surface.
//
// The grid operations and the frequency control run serially before the
// parallel loops of the search; nears4, nearsa_cscm and projt4l4 run inside
// them, one slave node per call, allocate nothing and write only the slave
// node's own records and the surface caches (stamped_cache.h).
#pragma once

#include <array>
#include <cstdint>

#include "auxil/farray.h"
#include "auxil/fcolumn.h"
#include "cont4/cont4_db.h"
#include "cont4/geomdim.h"

namespace vosk::cont4_db {

using geomdim::dim;
using geomdim::dimin;

// ---- cube grid of a pair ----

// Longest and shortest side of the triangles 1..nelems (squared lengths
// compared, maxleng from 0 and minleng from 1000000, roots taken at the end).
void maxelemside(const rmat& coor, const imat& lcseg, int nelems, double& maxleng, double& minleng);
// The memory budget, when it is not set up: cubes per pair for the number of
// pairs present now.
void searchmemory_cscm();
// First build of a pair's grid over its master (nodes, triangles and node
// map of the surface record, coordinates coorm); nslave slave nodes get their
// travel reset. Self contact keeps freq, samples every fourth node without
// asking for an element set, leaves lt alone and builds no block grid.
void globalgrid_cscm(pair3_db& pair, const surf3_db& master, int nslave, const rmat& coorm, bool selfcontact);
// Rebuild of the grid around the master's current position with the current
// cube side; resets the travel of the watched node and of the slave nodes.
void localgrid_cscm(pair3_db& pair, const surf3_db& master, const rmat& coorm, bool selfcontact);
// The grid decision of one search step: the budget, then the first build
// (ifreq 0), or the frequency control with a rebuild when it asks for one
// and otherwise the translation of both boxes by dm. dm is the master's
// translation of the step (0 unless it moves rigidly).
void gridstep_cscm(pair3_db& pair, const surf3_db& master, int nslave, const rmat& coorm, bool cmpfr, bool selfcontact,
                   dim& dm);

// The budget and the sample generator back to their start state (tests).
void resetsearch();

// ---- frequency control ----

// State of the generator of the node sample (fixed seed; part of the contact
// restart data so a continued run samples as the uninterrupted one).
inline constexpr std::uint64_t searchrandom_seed = 0x9E3779B97F4A7C15ull;
inline std::uint64_t searchrandom_state = searchrandom_seed;
// A uniform number in [0, 1) from the generator.
double searchrandom_uniform();

// The fastest of a sample of every `every`-th master node from a random
// start (ties to the later node).
void findnmaxd(const ivec& mlcnod, int nodes, int every, int& nodemaxd);
// rotation false when three master nodes (positions 1, 0.33 n, 0.66 n)
// move with the same velocity.
void checkrot(const ivec& mlcnod, int nodes, bool& rotation);
// A step travel dm above ri/1000 grows ri to 1300 |dm| (at most rimax, which
// ends the growth) and asks for a rebuild.
void checkrmax(const dim& dm, double& ri, double rimax, bool& recompute, bool& rmck);
// Travel of node inode in the last step, and its velocity (entries 4..6 0).
void distnode(int inode, dim& dist);
void velonode(int inode, std::array<double, 6>& vel);
// A one-call form of the control (translation or the watched node's travel).
void compfreqe(const ivec& mlcnod, int nodes, double ri, int& nodemaxd, double& de, int freq, int every,
               bool& rotation, dim& dm);
// The control of one step of a pair whose grid exists: recompute true asks
// for a rebuild; otherwise the boxes move by dm. Self contact always watches
// its fastest node and grows the cube side also in steps without forces.
void searchfrequency(pair3_db& pair, const ivec& mlcnod, int nodes, bool cmpfr, bool selfcontact, bool& recompute,
                     dim& dm);

// ---- nearest master segment ----

// Of the nelems candidate segments mayelems[0..nelems-1], the nearest
// centroid among those whose normal is within 0.5 (in cosine) of the most
// opposed one to normalatnode; 0 for no candidate.
void nears4(surf3_db& surface, const imat& lcseg, const int* mayelems, int nelems, int& nearn, dimin xs,
            dimin normalatnode);
// Self contact: the nearest centroid among the candidates that face the
// slave node (n.tn <= -0.2) and have it in front or behind by no more than
// -cutoff; 0 for none.
void nearsa_cscm(const int* mayelems, int nmayelems, const imat& lcseg, dimin xs, dimin tn, double cutoff,
                 surf3_db& surface, int& nearn);

// ---- projection of a slave node ----

// One column of a per-slave-node record (issdb, rssdb, prdat), rows from 1.
template <class T>
using slavecolumn = fcolumn<T>;

// What the projection of one slave node reads.
struct projectlarge_in {
  dimin xs;                        // slave position
  const rmat& x;                   // master coordinates
  int isn;                         // slave node
  const imat& lcseg;               // master triangles
  const imat& nhseg;               // neighbour across each side
  const imat& nhsegside;           // side of the neighbour
  const ivec& nr;                  // node -> local master node
  const imat& lcelnod;             // triangles around each local master node
  const lvec& nodesborder;         // master border nodes
  const ivec& segmentborderside;   // border code of each triangle
  double cutof;                    // the node's cut-off
  bool curms;                      // curvature correction
  bool autocontacto;               // self contact
  dimin tn;                        // slave normal
  surf3_db& master;
  const pair3_db& pair;
  // The step's geometry of the master triangles (segmentgeometry), or null
  // to form it from x for each candidate.
  const double* geometry = nullptr;
};

// The geometry of master triangles lo .. hi that the projection of every
// slave node reads, formed once a step: per triangle segmentgeometry_size
// values from out + segmentgeometry_size * (s - 1), its sides from the
// first vertex e1 and e2, their cross product n, its length a and the unit
// normal n / a (left as it is when a is not positive), each as the
// projection would form it.
inline constexpr int segmentgeometry_size = 16;
void segmentgeometry(const rmat& x, const imat& lcseg, int lo, int hi, double* out);

// Scratch of one projection: the candidate table (16 rows, up to 40 columns,
// one per classified candidate), the visited list, the extra-segment list
// and the chosen column. Lives on the caller's stack.
struct projectlarge_ {
  static constexpr int maxcand = 40;
  double table[maxcand][16];  // row r of column c at table[c - 1][r - 1]
  int o[maxcand];             // visited segments, column order
  int eseg[maxcand];          // segments around border and corner nodes
  int snode[4 * maxcand];     // the nodes whose segments were stored
  int loop = 0, neseg = 0, nsnode = 0, nnear = 0, efinal = 0;
  double mgap = 1e10;
  bool firstloop = true;
  dim curvatureatnearn{0.0, 0.0, 0.0};
  double& operator()(int r, int c) { return table[c - 1][r - 1]; }
};

// Projection and class of slave node isn (position xs) from the start segment
// nearn: the walk over the neighbours, the segments around the border and
// corner nodes met, the couples at blind spots and corners, the best
// candidate and the node's records (columns of issdb, rssdb, prdat). cutof
// returns to the pair's cut-off when the result is class 9 or below.
void projt4l4(dimin xs, int& nearn, const rmat& x, int isn, const imat& lcseg, slavecolumn<double> rssdb,
              const imat& nhseg, const imat& nhsegside, const ivec& nr, const imat& lcelnod, const lvec& nodesborder,
              const ivec& segmentborderside, slavecolumn<int> issdb, slavecolumn<double> prdat, double disma,
              double& cutof, bool curms, bool autocontacto, dimin tn, surf3_db& master, const pair3_db& pair,
              const double* geometry = nullptr);
// Steps of the projection.
void projectlargecalification(projectlarge_& w, const projectlarge_in& in, int s, int c);
void projectlargestoresegments(projectlarge_& w, const projectlarge_in& in, int node);
void projectlargecomputeborderprojection(projectlarge_& w, const projectlarge_in& in, int s, int c, int v,
                                         const double l[3], bool& edge, bool& corner);
void projectlargeblindspotcouples(projectlarge_& w, const projectlarge_in& in);
void projectlargebestsegment(projectlarge_& w, const projectlarge_in& in);
void projectlargebestsegmentborders(projectlarge_& w, const projectlarge_in& in);

// Height of node opnode over the line through node inode along vside.
void cptriangleh(int inode, int opnode, dimin vside, const rmat& x, double& dist);
// Area coordinates of the projection of coorinode on the triangle (entry 1
// the weight of vertex 3, entry 2 of vertex 2, entry 3 of vertex 1); inside
// when all are 0 or more.
void isinsidetriangle(dimin coorinode, dimin coorvert1, dimin coorvert2, dimin coorvert3, bool& inside,
                      dim& areacoordinates);

}  // namespace vosk::cont4_db
