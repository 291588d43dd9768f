// Hydroforming inside a sealing line: in a 3-D model the liquid that presses
// the sheet is held in by a closed sealing line, and only the sheet that lies
// inside that line, seen along the pressing direction, carries the pressure.
//
// One hydf_load belongs to a load set of follower kind "HYDROF": the sheet
// faces that may be loaded, the sealing line as a closed polygon in the plane
// normal to the pressing direction, and a reference pressure scaled by the
// set's time curve and factor. In every step each sheet node not yet inside
// is tested against the polygon; a node once found inside stays loaded, and
// every face with a node inside passes its share of p*A to those nodes.
//
// The loaded region is the one to the right of the sealing line as it runs
// in its chained order, seen with ix to the right and iy up: a line that
// runs clockwise in that view encloses it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::hydf_db {

struct hydf_load {
  int ix = 1;     // first in-plane axis (horizontal of the projection plane)
  int iy = 2;     // second in-plane axis (vertical)
  int iz = 3;     // pressing direction
  int npoic = 0;  // sealing-line segments = polygon vertices; 0: no sealing line
  int nelem = 0;  // sheet faces
  int nnode = 4;  // node slots per face (4 in 3-D)
  int numps = 0;  // distinct nodes of the faces
  ivec nodes;     // (numps) internal node numbers, ascending
  imat lnods;     // (nnode, nelem) positions in nodes; 0 for a slot without a node
  ivec insidn;    // (numps) 1 once the node has been found inside
  ivec ilocs;     // (numps) nearest polygon vertex; allocated by the first force call
  double press = 0.0;  // reference pressure
  rvec xl, yl;         // (npoic) polygon vertices in the projection plane
  rvec xs, ys;         // (numps) current node coordinates in the projection plane
  std::string sname;   // surface or element set that gave the faces
  // The next nearest-vertex search keeps the inside flags (set after a
  // renumbering; the first search of a new load clears them).
  bool keepin = false;
};

// ---- record ----
// A new record: axes (1, 2, 3), no line, no faces, nnode = ndime (4 in 3-D).
void ini_hydfl(std::unique_ptr<hydf_load>& hydfl, int ndime);
// Releases the record and its arrays; the pointer becomes null.
void del_hydfl(std::unique_ptr<hydf_load>& hydfl);

// ---- input ----
// Reads the hydroforming cards, from the pressure card to END_HYDROFORMING.
void rdhyd(hydf_load& hydfl);
// The distinct node numbers of lnods (slots holding 1..npoin; the rest are
// no node) into nodes, ascending; numps their count. insidn, xs and ys get
// numps entries (insidn zero).
void countn(hydf_load& hydfl);
// A face slot that names no node: " ERROR, " what and value (I8) to the
// screen and the run log; the input goes on.
void hydmsg(std::string_view what, int value);
// Replaces every entry of lnods, an internal node number, by its position in
// nodes. An entry below 0 or not among nodes is reported (screen and run log)
// and becomes 0; a 0 stays 0 (a slot without a node).
void localn(hydf_load& hydfl);

// ---- forces ----
// Nearest polygon vertex of every node (ties go to the later vertex).
void srch0(const rvec& yds, const rvec& zds, const rvec& ydm, const rvec& zdm, ivec& ilocs, int numps, int npoic);
// The inside test: walks each node not yet inside from its last nearest
// vertex to a local nearest one, then marks it inside when it lies to the
// right of the polygon edge at that vertex. An inside node is never reset.
void srch1(const rvec& yds, const rvec& zds, const rvec& ydm, const rvec& zdm, ivec& ilocs, ivec& insidn,
           int numps, int npoic);
// The inside flags of the current coordinates (steps 1 and 2 of a force
// call): all nodes inside without a sealing line, else the projected
// coordinates, the first nearest-vertex search when there is none, and srch1.
void hydins(hydf_load& hydfl);
// Subtracts the hydroforming forces of one step from npo_db::resid: lc the
// set's curve, taken at ctrl_db::ttime (the start of the step), factor its
// factor.
void hydflo(hydf_load& hydfl, int lc, double factor);

// ---- restart (units 50 and 51) ----
void dump_hydfl(const hydf_load& hydfl);
void rest_hydfl(hydf_load& hydfl);

// ---- renumbering and output ----
// When sname names this record: the faces become the newel faces of nwlnd
// (internal node numbers, nnode slots each) and the node tables are built
// again as the input builds them; the nearest vertices are searched afresh.
void mrhyd12(std::string_view sname, int newel, const imat& nwlnd, hydf_load& hydfl);
// After a node renumbering (old internal number n had label oldlb(n)): the
// faces on the new numbers, those with a vanished node dropped; surviving
// nodes keep their inside flags, the nearest vertices are searched again.
void updhyd(hydf_load& hydfl, const ivec& oldlb);
// The faces on unit 53 (and unit 117 when it is open), lbl the set's label.
void hdwrtfl0(std::string_view lbl, hydf_load& hydfl);
// Updates the inside flags and writes to unit 16, per face, the pressure at
// time ttime at each slot whose node is inside (0 elsewhere).
void outhyd(hydf_load& hydfl, int lc, double factor, double dtime, double ttime);

}  // namespace vosk::hydf_db
