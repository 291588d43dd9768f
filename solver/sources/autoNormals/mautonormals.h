// Automatic orientation of the tool surfaces towards the blank, run in the
// preliminary computations of every strategy before the tools are closed
// (CONTROL keyword ANORM).
//
// A private trial closing (closing domains only, every target free) brings
// every tool to the end of its stroke and tells which surfaces come near one
// another. Each tool surface that came near is split into its connected
// pieces (sub-surfaces); for each piece the signed distance along its node
// normals to the orientation domain of the blank (cells 0.3 t, the cells
// the blank's triangles touch marked) tells on which side the blank lies,
// and a piece facing away has its triangles reversed. A shell blank as the
// slave of a pair gets its side code from the side the tool is on. The
// nodes and the time go back where they were, and the geometry of every
// contact-4 surface is computed again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "auxil/farray.h"

namespace vosk {
struct surf3_db;
}

namespace vosk::mautonormals {

// The name arrays are those of the closing.
using mautoclosing::addstring2array;
using mautoclosing::ispresentinarray;
using mautoclosing::removestring2array;

// The split of one contact-4 surface into sub-surfaces.
struct surfaceforswap_ {
  bool isassociated = false;  // prepared for a surface
  int nsubsurface = 0;
  bool isshell = false;  // the surface of an element set of type 11 to 15
  bool isblank = false;  // the surface of an element set, shell or solid
  ivec subsurfacesegments;  // (nsegm) sub-surface of each triangle, 0 for none
  // (nsubsurface, ncnod + 1): the local nodes of sub-surface j in the order
  // they were reached, their count in column ncnod + 1, 0 elsewhere.
  imat subsurfacenodes;
  rvec subsurfacesminoffset;  // (nsubsurface) the distance to the blank of smallest size
  surf3_db* surface = nullptr;

  // The two-pass flood fill over the triangles around each node and their
  // neighbours across the sides.
  void computesubsurfaces();
};

// Signed distance, along the node normals of sub-surface isubsurface, to
// the marked cells of the target's orientation domain: positive when the
// target lies on the side the normals point to, negative behind; the
// largest probe distance (positive) when it is found in neither direction
// alone within 99999 passes. Without an orientation domain offset is left
// as it is.
void gapbetweensurfaces(const surfaceforswap_& surfaceforswap, int isubsurface, const surf3_db* surfacetarget,
                        double& offset);

// The name of the orientation domain of a surface: its name, left-adjusted
// and trimmed, and "_SWP".
std::string orientationdomainname(const surf3_db& surf);

struct autonormals_ {
  farray<surfaceforswap_, 1> surfaceforswap;  // one per contact-4 surface, in list order
  lvec surfacetocheck;                        // the surface came near another in the trial closing
  bool isactiveautonormals = false;

  void launch();
  void computeautonormals();
  // Prepares surfaceforswap(i) for every surface to check.
  void initialize();
  // The distances of the tools' sub-surfaces and the side codes of shell
  // slaves, pair by pair.
  void computeoffsets();
  // Reverses the sub-surfaces that face away from the blank.
  void swapsubsurface();
  void activate() { isactiveautonormals = true; }
  void deactivate() { isactiveautonormals = false; }
  bool isactive() const { return isactiveautonormals; }
};

inline autonormals_ autonormals;

// The tools that face away from their sheet: a pair's master that is no
// element set's surface, over which every slave node tried lies behind by
// more than half the sheet's thickness, is turned towards the sheet with a
// warning when turn is set (ANORM), else the run stops naming the surface
// and the pair. A tool no slave node lies over is left as it is.
void facing_tools(bool turn);
// Diagnostic lines on the screen; no input sets it.
inline bool autonormalsprint = false;

void reset();  // the module back to its start state (tests)

}  // namespace vosk::mautonormals
