// The memory budget of the contact-4 cube grids, shared by every pair: the
// budget in bytes, the largest cube count one pair's grid may have, and the
// scratch cube side through which every cube-side computation passes. The
// budget is set up once (set_cont4) with the number of pairs present then;
// clearing set_cont4 makes the next search set it up again.
#pragma once

#include "cont4/geomdim.h"

namespace vosk::ini_cont4 {

inline double contmem = 0.0;
inline int ncubesmax = 0;
inline double ri = 0.0;
inline bool set_cont4 = false;

inline void set_memory_cscm() { contmem = 104857600.0; }
inline double get_memory_cscm() { return contmem; }
// Cubes per pair for n pairs: the bytes of the cube arrays of one cube
// (1.3 n + 4 integers of 4 bytes) into the budget.
inline void comp_ncubesmax_cscm(int n) { ncubesmax = int(contmem / ((1.3 * n + 2.0 + (1.0 + 1.0)) * 4.0)); }
inline void set_ncubesmax_cscm(int n) { ncubesmax = n; }
inline int get_ncubesmax_cscm() { return ncubesmax; }
inline void set_ri_cscm(double r) { ri = r; }
inline double get_ri_cscm() { return ri; }
// Cube side for about n cubes in the box: a direction thinner than 1e-10
// takes a tenth of the mean extent; the x direction gets at least 3 cubes.
void comp_ri_cscm(geomdim::dimin pmin, geomdim::dimin pmax, int n);

void reset();  // start state (tests)

}  // namespace vosk::ini_cont4
