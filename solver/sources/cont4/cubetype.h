// The record of one non-empty cube of a contact pair's search grid. Its list
// of master segments is a view into the one block that holds the lists of
// all cubes of the pair, cube after cube (the block is what a dump writes).
#pragma once

#include "auxil/farray.h"

namespace vosk {

struct cube_ {
  int id = -1;           // number of the cube in the grid
  int nelem = -1;        // segments registered in the cube
  int count = 0;         // fill position; equals nelem once the list is filled
  int* elems = nullptr;  // the nelem segments (columns of lcseg), ascending; a view
  int contactcolor = 0;
  bool refmarkercurvedmaster = false;
  double reflength = 0.0;

  // Entry i (1..nelem) of the segment list.
  int& elem(int i) {
#ifdef VOSK_BOUNDS_CHECK
    if (elems == nullptr || i < 1 || i > nelem) farray_bounds_fault(1, i, 1, nelem);
#endif
    return elems[i - 1];
  }
  int elem(int i) const { return const_cast<cube_*>(this)->elem(i); }
};

namespace cubetype {

inline void setreflength(cube_& cube, double reflength) { cube.reflength = reflength; }
inline double getreflength(const cube_& cube) { return cube.reflength; }
inline void setrefmarker(cube_& cube, bool refmarker) { cube.refmarkercurvedmaster = refmarker; }
inline bool getrefmarker(const cube_& cube) { return cube.refmarkercurvedmaster; }

}  // namespace cubetype
}  // namespace vosk
