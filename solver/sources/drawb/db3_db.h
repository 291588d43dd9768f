// The drawbead database: every drawbead pair of the run, in one singly linked
// list in the order of definition. A pair joins a drawbead line (an open
// polyline of mesh nodes, fixed in the x-y plane at the coordinates its nodes
// had when the pair was read) to the sheet elements of three or four nodes on
// which the line acts. The list lives across strategies: a pair stays until
// a DELETE card of a later DRAWBEAD block or a renumbering of the nodes
// removes it.
//
// db3_db::ndbea is always the number of pairs in the list: the input sets it
// after each block, the renumbering lowers it for each pair it removes, and
// the restart dump, the file headers and the output walk that many pairs.
// Only the force sweep's relocations run in a parallel loop (dbsol3).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "mainp/contac.h"

namespace vosk {

struct srf_seg;
struct cont_srf;

// What one examined element of a force sweep adds: its force vector on the
// sheet w d (w = F alpha ds) and the shape functions of its drawbead point,
// used when crossed.
struct db3_push {
  double wd[3] = {0.0, 0.0, 0.0};
  double w = 0.0;
  double h[4] = {0.0, 0.0, 0.0, 0.0};
  bool crossed = false;
};

// One drawbead pair. The counts in iparm are the extents of the arrays:
// iparm(1) ndbpoin (line points), (2) nrtm (sheet elements), (3) nmn
// (distinct sheet nodes), (4) mst (length of the node-to-element list), (5)
// nnode (3 or 4), (6) IDBFOU (1: force history), (7) ncrosi (elements
// crossed at the stage start), (8) 1 when the sheet came from an element set.
struct db3pair_db {
  std::string pname;      // pair name (at most 30 significant characters)
  std::string sname;      // sheet surface name
  fvec<int, 8> iparm;     // counts and codes, see above
  fvec<double, 2> rparm;  // (1) TMAX, force cap per unit length; (2) ELMOD, stiffness
  fvec<double, 4> tdbf;   // force totals of the current step
  imat irect;             // (4, nrtm) corner nodes; a triangle repeats its third node
  imat ldbs;              // (2, nrtm) line segments of entry and exit
  ivec nstini;            // (max(ncrosi, 1)) elements crossed at the stage start
  ivec nstnew;            // (nrtm) scratch status of the force sweep
  ivec nstold;            // (nrtm) 1 when the element holds a drawbead point
  ivec msr;               // (nmn) distinct sheet nodes, ascending
  ivec nseg;              // (nmn + 1) start of each node's list in lmsr
  ivec lmsr;              // (mst) node-to-element list
  imat lnd;               // (2, ndbpoin - 1) end nodes of each line segment, in line order
  rmat fdat;              // (3, nrtm) local coordinates of the drawbead point and its force
  rmat fdaini;            // (2, max(ncrosi, 1)) local coordinates at the stage start
  rmat xl;                // (2, ndbpoin) x and y of the line points
  lvec daz;               // (nrtm) the element was found crossed at some step
  // Scratch of the force sweep, kept from step to step: the examined
  // elements in the order of the sweep, the force each brings in from its
  // holder, and what each adds.
  std::vector<int> sweep;
  std::vector<double> sweep_fold;
  std::vector<db3_push> sweep_push;
  std::unique_ptr<db3pair_db> next;

  db3pair_db() = default;
  db3pair_db(const db3pair_db&) = delete;
  db3pair_db& operator=(const db3pair_db&) = delete;
  ~db3pair_db();
};

namespace db3_db {

inline std::unique_ptr<db3pair_db> headp;  // the pair list
inline db3pair_db* tailp = nullptr;
inline int ndbea = 0;         // pairs in the list; copied into ctrl_db::nconp(4)
inline int numtdf = 0;        // pairs with IDBFOU 1 (set when the post-processing files start)
inline double puncht = 1.0e10;  // maximum punch travel of the sheet filter

void reset();  // empty list, start values (tests)

// ---- the pair list ----
void ini_db3(std::unique_ptr<db3pair_db>& head, db3pair_db*& tail);  // frees every pair
std::unique_ptr<db3pair_db> new_db3();  // names blank, counts zero, arrays empty
void add_db3pair(std::unique_ptr<db3pair_db> new_, std::unique_ptr<db3pair_db>& head, db3pair_db*& tail);
// First pair named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false and both null.
void srch_db3pair(const std::unique_ptr<db3pair_db>& head, db3pair_db*& anter, db3pair_db*& posic,
                  std::string_view name, bool& found);
// Unlinks posic (predecessor anter) and frees it; both become null.
void del_db3pair(std::unique_ptr<db3pair_db>& head, db3pair_db*& tail, db3pair_db*& anter, db3pair_db*& posic);
void dalloc_db3pair(std::unique_ptr<db3pair_db>& pair);
// Every non-zero node entry n of the segments from heade becomes label(n);
// nelem returns the number of segments.
void chnums(srf_seg* heade, int& nelem, const ivec& label);
// Creates or grows a group of the pair's arrays: 1 lnd and xl; 2 the element
// arrays grown by nrtm columns (daz anew); 3 nseg and msr; 4 lmsr; 5 nstini
// and fdaini (at least one entry). Negative counts give empty arrays.
void alloc_db3(db3pair_db& pair, int mst, int nmn, int nrtm, int ndbpoin, int ncrosi, int itask);

// ---- the DRAWBEAD block ----
void db3inp(int ndold);
void db3con();  // the INTERFACE part
// One pair's line and sheet surface; flag 1 when an element set gave the surface.
void inidb0(int& ndbpoin, int nnode, int& nelem, int iwrit, const ivec& label, std::unique_ptr<cont_srf>& surface,
            int& flag);
// Line points, sheet labels to node numbers, the plan-distance filter (dtol)
// and the kept segments (icode 1), nrt of them.
void inidb0a(int npoin, int nelem, const rmat& coora, ivec& iwork, int ndbpoin, int& nrt, ivec& icode, rmat& xl,
             srf_seg* head, double dtol, imat& lnd);
// lnd and xl from the ordered line of line_db; stops on repeated points.
void db3lin(int ndbpoin, imat& lnd, rmat& xl, const rmat& coora);
// The kept segments into irect; nmn distinct nodes. icode is released.
void inidb1(int npoin, ivec& iwork, int nrt, int& nmn, imat& irect, srf_seg* head, ivec& icode);
// Plane distance of (xp, yp) from (xl, yl).
double length(double xp, double yp, double xl, double yl);

// ---- geometry of a line on one sheet element (plan view: the x-y plane) ----
// The outline: the four corners in node order and corner 1 again (x, y, z);
// a three-node element repeats its third corner as the fourth.
// Adds the cuts of the segment (xl1, yl1)-(xl2, yl2) with the outline to the
// lcros crossings found so far (at most 2); alpha 0.5 when the segment lies
// on an edge (the overlap is the chord), else 1.
void quadin(const fvec<double, 5>& xx1, const fvec<double, 5>& xx2, const fvec<double, 5>& xx3, double xl1, double yl1,
            double xl2, double yl2, fvec<double, 2>& xint, fvec<double, 2>& yint, fvec<double, 2>& zint, int& lcros,
            double& alpha);
// The overlap of a line segment d lying on an element edge e.
void compar(double xe1, double ye1, double xe2, double ye2, double xd1, double yd1, double xd2, double yd2,
            fvec<double, 2>& xint, fvec<double, 2>& yint);
// Three nodes: area coordinates sn, tn of corners 1 and 2 at (xs, ys) and the
// unit normal (P2 - P1) x (P3 - P1); ier 0.
void proje3(double xs, double ys, const fvec<double, 5>& x, const fvec<double, 5>& y, const fvec<double, 5>& z,
            fvec<double, 3>& n, double& sn, double& tn, int& ier);
// Four nodes: natural coordinates of the point nearest (xs, ys, zs) on the
// bilinear surface (linear estimate, two Gauss-Newton and at most ten Newton
// updates) and the unit normal there; ier 2 beyond 1.05, else 0 when the
// updates converged and 1 when they ran out.
void projec(double xs, double ys, double zs, const fvec<double, 5>& xx1, const fvec<double, 5>& xx2,
            const fvec<double, 5>& xx3, fvec<double, 3>& n, double& sn, double& tn, int& ier);
void qshfun(double s, double t, fvec<double, 4>& h);  // bilinear shape functions

// ---- location on the sheet and forces ----
// Node tables and initial location of every pair after the first ndold.
void db3ini(int ndold);
// Distinct nodes of the elements (msr, ascending), nseg pointers and mst;
// iwork (one entry per node) is used and left cleared.
void inidb2(db3pair_db& pair, ivec& iwork);
// lmsr: the elements at each node, ascending within each node.
void linksd(db3pair_db& pair, ivec& iwork);
// Initial location of element e (nstold, ldbs, fdat) on the coordinates x.
void chqua0(db3pair_db& pair, int e, const rmat& x);
// The drawbead forces of every pair into fcont (task FORCES).
void db3for();
// The sweep of one pair: the holders of the last step and their neighbours.
// The elements to examine are listed in the sweep's order, relocated in
// blocks on the threads their number pays for (each writes only its own
// entries), and their forces added into fcont and tdbf in the sweep's
// order, so that every thread count gives the bits of one.
void dbsol3(db3pair_db& pair, const rmat& x, rmat& fcont);
// Relocation of element e and its force, into the element's own entries and
// out; foldh is the force per unit length carried in from the holder through
// which the element was reached.
void chquad(db3pair_db& pair, int e, const rmat& x, double foldh, db3_push& out);

// ---- tasks ----
void db3dmp(ctask itask);                     // restart section to unit 50
void db3res(ctask itask);                     // restart section from unit 51, into an empty list
void rsdbe3(db3pair_db& pair, ctask itask);  // one pair's records P1 to P14 (DUMPIN writes)
void db3udl();                                // renumbering of every pair
// Node numbers after a renumbering (oldlb: labels in the old numbering);
// keep false when a sheet node vanished or no element is left.
void updnd3(const ivec& oldlb, int& nmn, int& nrtm, ivec& msr, imat& irect, bool& keep);
void prdbln(int flag);     // start of the post-processing files (flag 1: a restarted run)
void db3hst(double ttime); // force history records (OUTDY1)
void db3daz(double ttime); // crossing-flag records (OUTDY2)

}  // namespace db3_db

// Element cards into the segment list of surface, up to END_ELEMENTS, then
// END_SURFACE (also read by the hydroforming input).
void rdsegs(int nnode, cont_srf& surface);

}  // namespace vosk
