// Loads that follow the geometry, formed again in every step on the current
// coordinates: follower pressures on segments (simple, inflation, tube
// hydroforming, water bag) and centrifugal loads; the FOLLOWER block of a
// load set that gives the segments.
//
// Sign convention: an applied force f on a node is subtracted from the
// node's column of npo_db::resid, which counts applied forces negative.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "loads/loa_db.h"

namespace vosk {

// Subtracts from npo_db::resid the follower-load forces of every load set at
// time ttime (the end of the step in the explicit step, its time in the
// pseudo-static one), on the current coordinates npo_db::coora, and the
// hydroforming forces at ctrl_db::ttime. istop is not used.
void loadfl(double ttime, int& istop);

// The follower forces of one load set: lcurv its time curve (npo_db::loass),
// fltype its kind, flparm its parameters (updated: volume, pressure, level),
// segs its segments laid out for the step (the water bag rewrites their
// fload), factor its factor; lbl names the set in the stops on a division by
// zero. Subtracts the nodal forces from resid(1..ndime, node).
void aplfol(int ndime, const rmat& coora, rmat& resid, int lcurv, double dtime, double ttime, int ntype,
            std::string_view fltype, loa_db::flpar& flparm, loa_db::foll_flat& segs, double factor,
            std::string_view lbl);

// Adds to npo_db::resid the centrifugal forces of every load set with a
// centrifugal load at time ttime; istop becomes 0.
void loadce(double ttime, int& istop);

// ---- segment geometry (points are the columns of x) ----
// Length of the 2-node segment x(2, 2) and its unit normal vn(1..2), the
// direction x1 -> x2 turned by +90 degrees; ntype 3 (axisymmetric, first
// coordinate the radius): area = length * 2 pi * mean radius.
void area2d(const double* x, double& area, double* vn, int ntype);
// Area and unit normal (g1 x g2 normalised) of the 4-node face x(3, 4).
void areaq(const double* x, double& area, double* vn);
// Local frame trans(3, 3) of the triangle coorn(3, 3) (t1 along side 1-2,
// t3 its right-hand normal, t2 = t3 x t1) and its doubled area area2. flag
// true would also give the in-plane coordinates of the vertices in x(3) and
// y(3); every caller passes false (x and y may then be null). A triangle of
// area exactly 0 stops the run.
void axepld(const double* coorn, double* trans, double* x, double* y, double& area2, bool flag);
// Signed volume between a segment and the point xcen: the 2-node segment
// x(2, 2) (an area; with ntype 3 the volume swept about the axis), the
// triangle x(3, 3), the quadrilateral x(3, 4). Positive when xcen lies on
// the inner side of the right-hand normal.
void vol2d(double& dvol, const double* x, const double* xcen, int ntype);
void tetr(double& dvol, const double* x, const double* xcen);
void pyrmd4(double& dvol, const double* x, const double* xcen);

// ---- water bag ----
// Initial fill of a "WATERB" set from the current coordinates, at the start
// of every strategy: reference and last volume, free-surface measure, the
// level of a closed bag read with YINITI 0, and every segment's fload (the
// mean depth below the level).
void waterb_ini(int numfl, int ndime, loa_db::flpar& flparm, loa_db::foll_seg* headf);

// ---- input ----
// Reads the optional FOLLOWER block of a load set into its follower fields:
// numfl 0, hydfl null and the card handed on when the next card is not
// FOLLOWER. curv_name is the set label (the follower load follows the set's
// curve). A 3-D HYDROFORMING kind gives the hydroforming record hydfl.
void rdfoll(int& numfl, int ndime, int iwrit, std::string& fltype, loa_db::flpar& flparm,
            std::unique_ptr<loa_db::foll_seg>& headf, loa_db::foll_seg*& tailf,
            std::unique_ptr<hydf_db::hydf_load>& hydfl, std::string_view curv_name, bool& fluid);
// Reads the 2-D hydroforming line (the cards after its HYDROFORMING card up
// to END_HYDROFORMING) as two-node segments appended to headf; numfl counts
// them.
void rdhyd2d(int& numfl, std::unique_ptr<loa_db::foll_seg>& headf, loa_db::foll_seg*& tailf);

}  // namespace vosk
