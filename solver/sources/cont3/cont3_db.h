// The database of contact algorithm 3 (three-dimensional node-to-triangle
// contact): its module variables, the list of contact pairs (pair3_db) and
// the list of contact surfaces (surf3_db), the tables of a surface (node
// and triangle lists, neighbours across edges, their rebuild after a
// renumbering), offsets and curved surfaces, the contact force law of one
// slave node (force3), the contact force limiter that contact algorithms 1,
// 2 and 3 share (ubcnfr) and the surface mass (surms3, csmas3).
//
// Contact 4 has records of the same two names (vosk::pair3_db,
// vosk::surf3_db) with other layouts: these are cont3_db::pair3_db and
// cont3_db::surf3_db, always written with their module's name.
//
// Lists are singly linked and own their records (head owning, tail a plain
// pointer, each record owning its successor). Node numbers stored in the
// records are internal node numbers. A pair refers to its surfaces by list
// position (imast, islav; 1 = head); surface_at resolves a position through
// a table of the surface list that every change of the list rebuilds. The
// j-th pair of the list owns column j of surtf.
//
// Everything here runs on the main thread.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fcolumn.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "auxil/slave_loop.h"

namespace vosk::cont3_db {

// One contact pair.
struct pair3_db {
  std::string pname;                  // pair name (30)
  std::string master;                 // master surface name (30)
  std::string slave;                  // slave surface name (30)
  int imast = 0;                      // position of the master surface in the surface list (1 = head)
  int islav = 0;                      // position of the slave surface
  int indcon = 0;                     // forces on 0 slave and master, 1 slave only, 2 master only
  int ncnod = 0;                      // slave nodes (columns of the per-node arrays)
  int mtsur = 0;                      // master side: 1 centre, -1 reversed, 2 top, -2 bottom
  int slsur = 0;                      // slave side, same codes
  int mtdof = 0;                      // temperature row of the master nodes
  int sldof = 0;                      // temperature row of the slave nodes
  int freq = 0;                       // search frequency in steps, at least 1
  double npenal = 0.0, tpenal = 0.0;  // normal and tangential penalty factors
  double static_ = 0.0;               // static friction coefficient ("static")
  double kinet = 0.0;                 // kinetic friction coefficient
  double nvisco = 0.0, tvisco = 0.0;  // normal and tangential viscosity factors (0 none)
  double cutoff = 0.0;                // cut-off penetration, negative
  double gapinc = 0.0;                // largest penetration increment of a step, negative
  double hcont = 0.0, econt = 0.0;    // heat conduction factor and its exponent
  double hv = 0.0;                    // Vickers hardness
  double rec = 0.0;                   // share of the friction heat that goes to the slave
  double start = 0.0, end = 0.0;      // activity window
  bool prev = false;                  // processed at least once since created or its slave rebuilt
  bool press = false;                 // accumulate and write the normal-force field presn
  bool cpress = false;                // CPRESS was given
  bool auto_ = false;                 // self contact ("auto")
  bool wrink = false;                 // track and write the smallest gap and the gap field
  // Per slave node P (column P):
  //   issdb(1,P) the segment (negative: a skip code), (2,P) the stick-point
  //   segment (0 none), (3,P) the contact state (1 stick, 2 slide, <= 0 free);
  //   rssdb(1:2,P) the stick point's weights of the segment's nodes 2 and 3,
  //   (3,P) the gap; vscdb(1,P) the gap, (2,P) the slip of the previous step.
  imat issdb;  // (3, ncnod)
  rmat rssdb;  // (3, ncnod)
  rmat vscdb;  // (2, ncnod)
  rvec presn;  // (ncnod) normal force times time increment, when press
  rvec mingp;  // (ncnod) smallest gap, when wrink
  std::unique_ptr<pair3_db> next;

  pair3_db() = default;
  pair3_db(const pair3_db&) = delete;
  pair3_db& operator=(const pair3_db&) = delete;
  ~pair3_db();
};

// One contact surface of triangles (segments).
struct surf3_db {
  std::string sname;     // surface name (30)
  bool cxc = false;      // centroids (and self-contact normals) to be recomputed
  bool bottom = false;   // the reversed tables lcseb and nhseb exist
  bool confor = false;   // CONFOR was given
  bool iwrit = false;    // write the surface for post-processing
  bool press = false;    // slave of a pair with press
  bool imcod = false;    // may act as a master
  bool iscod = false;    // may act as a slave
  bool curved = false;   // curved master: cu and tn are kept
  bool auto_ = false;    // belongs to a self-contact pair ("auto")
  int ncnod = 0;         // nodes
  int nsegm = 0;         // segments
  double density = 0.0;  // mass per unit area of the surface mass
  ivec lcnod;            // (ncnod) the surface's nodes
  imat lcseg;            // (3, nsegm) the three nodes of each segment
  imat nhseg;            // (3, nsegm) neighbour across the side opposite node k, 0 on a border
  imat lcseb;            // (3, nsegm) reversed segments: nodes (1, 3, 2) of lcseg
  ivec nr;               // (npoin) position of a node in lcnod
  imat nhseb;            // (3, nsegm) neighbours of lcseb: rows (1, 3, 2) of nhseg
  rmat xc;               // (3, nsegm) centroids
  rmat tc;               // (3, nsegm) unit segment normals (self contact)
  rmat cu;               // (3, nsegm) curved-master data
  rmat tn;               // (3, ncnod) unit nodal normals (curved surfaces, self contact)
  rvec area;             // (ncnod) area of each node (thermal contact)
  double initialminthickness = std::numeric_limits<double>::max();
  std::unique_ptr<surf3_db> next;

  surf3_db() = default;
  surf3_db(const surf3_db&) = delete;
  surf3_db& operator=(const surf3_db&) = delete;
  ~surf3_db();
};

// ---- module variables ----
// ctime: time increment of the penalty: 0 the step's, negative the first
// force step's (overwritten with it), positive a fixed one.
inline double ctime = 0.0;
inline std::unique_ptr<pair3_db> headp;
inline pair3_db* tailp = nullptr;
inline int npair = 0;
inline std::unique_ptr<surf3_db> shead;
inline surf3_db* stail = nullptr;
inline int nsurf = 0;
inline double oldis = 0.0;       // search distance of the previous force step
inline bool print_data = false;  // write the initial-gap diagnostic files
inline rmat surtf;               // (3, npair) force totals since the last history record
inline bool wear = false;        // wear accumulation switched on
inline rvec wwear;               // (npoin) accumulated wear work per node
inline double timpr = 0.0;       // contact time of the force steps since the last history record

void reset();  // empty lists, start values (tests)

// ---- list operations ----
// Name comparisons ignore trailing blanks. A change of the module's surface
// list (shead) rebuilds the position table of surface_at.
void ini_cont3(std::unique_ptr<pair3_db>& head, pair3_db*& tail);
void add_pair3(std::unique_ptr<pair3_db> new_, std::unique_ptr<pair3_db>& head, pair3_db*& tail);
// First pair of the name: posic it, anter its predecessor (null for the
// head), found true; else both null and found false.
void srch_pair3(const std::unique_ptr<pair3_db>& head, pair3_db*& anter, pair3_db*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter, null for the head) and frees it; posic
// becomes null.
void del_pair3(std::unique_ptr<pair3_db>& head, pair3_db*& tail, pair3_db* anter, pair3_db*& posic);
// Frees an unlinked pair with its arrays.
void dalloc_pair3(std::unique_ptr<pair3_db>& pair);
void new_pair3(std::unique_ptr<pair3_db>& pair);  // every per-node array empty

void ini_srf3(std::unique_ptr<surf3_db>& head, surf3_db*& tail);
void ini3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail);
void add3_srf(std::unique_ptr<surf3_db> new_, std::unique_ptr<surf3_db>& head, surf3_db*& tail);
void srch3_srf(const std::unique_ptr<surf3_db>& head, surf3_db*& anter, surf3_db*& posic, std::string_view name,
               bool& found);
void del3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db* anter, surf3_db*& posic);
// A surface of the default record: flags false, counts 0, arrays empty,
// initialminthickness the largest double.
void new_surf3(std::unique_ptr<surf3_db>& surf);

// The k-th surface of the module's list (1 = head), null when there is none.
surf3_db* surface_at(int k);
// Rebuilds the position table from the module's surface list.
void index_surfaces();

// The first surface of contact algorithm 3 that holds internal node n (in
// its node list when it keeps one, else in its triangles): its name (30
// characters at most) and found true; found false and a blank name when
// none holds it.
void srch_nod_in_srf3(int n, std::string& name, bool& found);
// The headers of the history files ".ctc" (unit 41), ".fc4" (unit 44,
// when a pair writes pressures or gaps) and ".fw4" (unit 45, with wear),
// and the surfaces to save appended to ".f18" (unit 18); flag 1 reopens
// the history files for appending and writes nothing.
void prsur3(int flag);

// ---- forces of one slave node ----

// The pair's properties in force3's order: 1 npenal, 2 tpenal, 3 static,
// 4 cutoff, 5 gapinc, 6 kinet, 7 hcont, 8 econt, 9 hv, 10 rec, 11 nvisco,
// 12 tvisco.
using cprop3 = fvec<double, 12>;
// Forces of one slave node: column 0 the slave, 1..3 the nodes of its master
// segment in lcseg order; eresf(k, c) component k of column c.
using eresf3 = fmat<double, 3, 4, 0>;
// Friction work of the slave (0) and of the master nodes (1..3).
using lwear3 = fvec<double, 4, 0>;

// Penalty contact of slave node isn (position icnod of its surface) over
// segment issdb(1) of lcseg with weights prdat(5:6): the normal force
// -g npenal (1 + g / cutoff) with normal damping, Coulomb friction with an
// elastic stick range and a stick point, all scaled by the critical
// stiffness 1 / (2 D dtime^2) of the slave's inverse mass D (or, for a
// massless slave, of the master nodes' shares). eresf is what the caller
// subtracts from fcont (indco 1: column 0 only). gvar_db::updiv gates every
// change of the stick point, the stick-point segment, the contact state and
// the wear. In a thermal analysis the conducted and the friction heat go to
// npo_db::tresi. With press, prdat(1) becomes the normal force times
// dtime. A contact without any mass stops the run. Given ops (a slave loop
// on threads), the heat flows become its operations instead and a contact
// without mass returns false for the loop to stop after it.
bool force3(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, fcolumn<double> vscdb, const imat& lcseg, int indco,
            const cprop3& cprop, const rmat& x, fcolumn<double> prdat, double dtime, const rmat& emass, eresf3& eresf,
            bool cursl, const rmat& tn, int icnod, bool press, bool wear, lwear3& lwear, int mtdof, int sldof,
            const rvec& area, double td, nodal_ops* ops = nullptr);

// The contact force limiter of contact algorithms 1, 2 and 3: caps the
// contact force accumulated so far on slave node isn (rows 1..ndime of
// npo_db::fcont) at the momentum bound of the masses and speeds of the
// slave and of the last node of segment nearn of lcseg (2 or 3 rows), when
// either moves at 7.0 or faster. Only the slave's force is shortened.
// Contact 3 calls it before it adds the node's own contribution of the
// step, contacts 1 and 2 right after their force routine.
void ubcnfr(int isn, int nearn, double dtime, const imat& lcseg);

// The velocity of a degree of freedom of code q (npo_db::ifpre): an
// equation's velocity, a dependent one's combination of its masters, a
// prescribed one's current value, 0 for any other code.
double dof_velocity(int q);

// The stop of a contact without mass (slave isn over the master nodes): the
// screen and listing lines, then runend with message, or runen3 (with the
// time summary) when summary is set.
[[noreturn]] void zero_mass_stop(int isn, std::span<const int> masters, std::string_view message,
                                 bool summary = false);

// ---- surface mass ----
// For every surface with a positive density, a third of each segment's
// mass (initial coordinates x) goes to rows 1..3 of each of its nodes.
void surms3(rmat& emass, const rmat& x);
void csmas3(const imat& lcseg, const rmat& x, rmat& emass, int nsegm, double density);

// ---- surface tables ----
// Triangles list internal node numbers in data order; edge k of a triangle
// is opposite its local node k and runs from node nxn(k) to node
// nxn(nxn(k)), nxn = (2, 3, 1); nhseg(k, s) is the triangle across edge k
// of triangle s, 0 on a border.

// Reads the node and triangle cards of a new surface (ncnod and nsegm on
// entry as announced by its surface card; maxve sizes the reader's limits)
// and fills its lists: lcnod for a slave or curved surface, lcseg when it
// has triangles; a master gets its neighbour table (with the geometric
// pass unless confor), the aspect-ratio warnings in a data-check run, and
// its centroid table with cxc cleared.
void csdat3(int maxve, int iprint, const rmat& coord, surf3_db& surf);
// The neighbour table nhseg (nnseg x nsegm, nnseg 3) of the triangles
// lcseg: consistently oriented triangles sharing an edge are linked; when
// confor is given and false and coordinates x are given, the border edges
// left are then matched geometrically (mastda).
void mastd3(int nsegm, int nnseg, const imat& lcseg, imat& nhseg, std::optional<bool> confor = std::nullopt,
            const rmat* x = nullptr);
// The geometric pass over ns border edges ni (4 x ns: triangle, edge,
// first and second node): an edge takes, among the coincident edges of
// nearly opposite direction, the one whose midpoint lies nearest along it.
void mastda(int ns, const imat& ni, const rmat& x, imat& nhseg);
// Listing warnings of the triangles whose longest edge exceeds 25 times
// its height, and their count and largest ratio on the screen.
void chckar(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label);
// The distinct surface names of the pairs (master before slave) with the
// pairs that use each as master, codes(1, j), and as slave, codes(2, j).
void chksu3(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf);
// Rebuilds the derived tables of surf after its nodes were renumbered
// (lcseg null: its own tables were translated) or its triangles replaced
// by lcseg (found; flag: the count nsegm changed), and re-creates the
// per-node arrays of the pairs whose slave it is. Pairs whose master's
// triangles changed forget the segments their nodes remember.
void chsur3(surf3_db& surf, bool found, bool flag, const imat* lcseg = nullptr);
// lcnod and ncnod from the nodes of the first nsegm triangles (of lcseg
// when given, else of the surface's own), ascending; more than capacity
// distinct nodes stop the run ("GETNOD: Increase Auxiliar Memory !").
void nodes_from_triangles(surf3_db& surf, int capacity, const imat* lcseg = nullptr);

// ---- offsets and curved surfaces ----
// Moves the surface's nodes by offset along their angle-weighted unit
// normals measured on x, in x and in npo_db::coora.
void coffs3(double offset, rmat& x, const surf3_db& surf, int np);
// Unit nodal normals tn (each triangle weighted by the inverse of twice
// its area) and, on a master, the edge curvatures cu(k, s) = (N_b - N_a) .
// (x_b - x_a), zero for a triangle that lies in a flat patch. tn and nr
// stay on a slave or self-contact surface; any other surface releases its
// node list (a surface without one takes its triangles' nodes first).
void curve3(const rmat& x, surf3_db& surf, int np);

// ---- input ----
// The contact-3 block of a strategy (control card, modifications,
// deletions, new pairs and their surface cards); maxve sizes the surface
// reader, iwrit 0 drops the explanatory listing lines; top and bottom are
// set when some pair uses that side, never cleared. ctrl_db::nconp(3)
// becomes the pair count. A model that is not in space stops.
void cinpu3(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom);
// Fills the new pair p from the current pair card.
void cspin3(pair3_db& p);
// The modification block after MODIFY: PAIR_INFO, a card per pair, END_PAIR_INFO.
void inpco3();
// The surface cards after the new pairs (pairs oldpr + 1 .. npair, surfaces
// 1 .. oldsr existing before), with the surface names the pairs use
// (surname(1..tsurf)) and their uses as master (codes(1, j)) and slave
// (codes(2, j)): links every pair to its surfaces; a pair left without one
// stops the run.
void csinp3(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
            farray<std::string, 1>& surname, int tsurf, int surdi);

// ---- search and projection ----
// The segment whose centroid xc(:, l) is strictly nearest to xs (the first
// of equally near ones), 0 when none is nearer than 1e5 (squared 1e10).
void nears3(const rmat& xc, int nsegm, int& nearn, const double* xs);
// The projection of slave point xs (node isn) onto the master triangles
// lcseg (neighbours nhseg, coordinates x), walking from segment nearn (out:
// where the walk ended) across the side opposite the smallest weight, at
// most 40 moves and never a segment twice. A penetration within the
// cut-off cutof (deepened by half the previous penetration) inside a
// segment, or on candidates outside by less than 2 %, is a contact:
// prdat(1) the gap (growing by at most |min(gapin, pgap / 20)|), (2:4) the
// normal, (5:6) the weights of nodes 2 and 3; issdb(1) the segment and,
// with gvar_db::updiv, issdb(2) the previous one. Else prdat(1) is 0,
// issdb(3) falls by 1 and issdb(1) is the segment to start from next, or
// -(segment + 10000000) when the node is farther than disma. rssdb(3)
// keeps the gap or the distance. curms with cu corrects a curved master.
void projt3(const double* xs, int& nearn, const rmat& x, int isn, const imat& lcseg, fcolumn<double> rssdb,
            const imat& nhseg, fcolumn<int> issdb, fcolumn<double> prdat, double disma, double cutof, double gapin,
            bool curms, const rmat& cu);
// Centroids xc, unit segment normals tc and unit nodal normals tn (the
// area-weighted mean of the segments around each node, by nr) of a
// self-contact surface on coordinates x.
void cxctc3(const rmat& x, surf3_db& surf);

// The node loop of a two-surface pair: per slave position the skip codes,
// a local walk from the last segment or a global start by nears3, the
// projection and, when cmpfr and in contact, force3, the limiter (indcon
// 0) before the node's own addition, the pressure, the total surtf and the
// forces into fcont by indcon, and the sliding wear under gvar_db::updiv.
// Without cmpfr only the gaps are recorded.
void cscf3a(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, imat& issdb,
            rmat& rssdb, rmat& vscdb, const rmat& xs, const rmat& xm, double disma, double ffdis, rmat& fcont,
            fcolumn<double> surtf, const rmat& emass, int indcon, const cprop3& cprop, double dtime, int nsegm,
            int freq, bool cursl, bool curms, const rmat& tn, const rmat& cu, bool press, rvec& presn, bool wear,
            rvec& wwear, bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td);
// The node loop of a self-contact surface: candidates by nearsa within
// [3 cutoff, maxdi] when cxc is set or the node has no segment, forces on
// both sides, absolute totals, no wear.
void cscf3aa(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, const rmat& tc,
             imat& issdb, rmat& rssdb, rmat& vscdb, const rmat& x, double disma, double ffdis, double maxdi,
             rmat& fcont, fcolumn<double> surtf, const rmat& emass, const cprop3& cprop, double dtime, int nsegm,
             int freq, bool cxc, const rmat& tn, bool press, rvec& presn, bool wrink, rvec& mingp, bool cmpfr,
             const rvec& area, int mtdof, int sldof, double td);
// The pair's properties in force3's order.
cprop3 pair_properties(const pair3_db& pair);
// The step of pair ipair over master and slave (coordinates coorm and
// coors): the master's centroids when cxc is set, then cscf3a on the
// triangles of the pair's master side.
void csrfc3(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair3_db& pair,
            surf3_db& master, surf3_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td);
// The step of self-contact pair ipair over surf: its geometry when cxc is
// set, cscf3aa with maxdi = freq / 5 disma, then cxc cleared.
void csrfc3a(int ipair, const rmat& coora, double disma, double ffdis, pair3_db& pair, surf3_db& surf, double dtime,
             const rmat& emass, rmat& fcont, bool cmpfr, double td);
inline int istep = 0;       // force steps done
inline double ffdis = 1.0;  // ratio by which the search distance shrank in this step

// ---- initial check ----
// The initial penetration check of every pair active at ttime and not
// processed before (coordinates of the current, bottom and top sides):
// one search without forces, the report of the nodes more than 1e-5
// inside the master, the diagnostic files with print_data, the thermal
// areas and layers. celmn3p_pair does it for one pair (position ipair)
// whose master has triangles; the contact step calls it for a pair whose
// window opened later.
void celmn3p(double ttime, const rmat& coora, const rmat& coorb, const rmat& coort);
void celmn3p_pair(int ipair, pair3_db& pair, surf3_db& master, double ttime, const rmat& coora, const rmat& coorb,
                  const rmat& coort);

// ---- restart ----
// The contact-3 section of the restart file: appended to unit 50, read
// from unit 51 into new lists (npoin the node count of the dump). The
// reader restores istep, timpr and surtf as dumped; a damaged section
// stops the run.
void cdump3(int npoin);
void crest3(int npoin);

// ---- renumbering and rebuilding ----
// After a renumbering of the nodes (npo_db::oldlb, ctrl_db::npoio set):
// every surface rebuilt from the element set of its name (its faces as
// triangles) or translated to the new numbers; surfaces left with nothing,
// pairs without both surfaces and surfaces no pair names go (with their
// registry names); ctrl_db::nconp(3) becomes the pair count; the wear field
// moves to the new numbers, or goes with the last pair. The pairs' surface
// positions are derived again from their names.
void cupdl3();
// The rebuild of the surface named sname from its element set (unchanged
// when no set has the name), or of every surface for a blank name (as in
// cupdl3, the pairs of a surface that went going with it).
void cupsg3(std::string_view sname);
// surf in the new numbering (old labels oldlb): triangles with a vanished
// node dropped, vanished nodes dropped, order kept; flag whether anything
// was lost, keep whether anything is left (untouched when the surface has
// neither triangles nor a node list).
void upndc3(surf3_db& surf, const ivec& oldlb, bool& flag, bool& keep);
// Frees an unlinked surface with its arrays.
void dallo3_srf(std::unique_ptr<surf3_db>& surface);

// ---- the contact step and the other tasks of the dispatcher ----
// The contact step of all pairs active at ttime (search, projection,
// forces): the distance ratio ffdis from the previous search distance
// oldis to disma, the master centroids on a pair's first step and every
// freq steps, the coordinates of each side (x, coort for TOP, coorb for
// BOTTOM) and the pair's step. celmn3_entry is what the force task calls
// (tests put a routine of their own in).
using celmn3_fn = void (*)(double ttime, double dtime, double td, double disma, rmat& x, rmat& emass, rmat& fcont,
                           rmat& coorb, rmat& coort);
void celmn3(double ttime, double dtime, double td, double disma, rmat& x, rmat& emass, rmat& fcont, rmat& coorb,
            rmat& coort);
inline celmn3_fn celmn3_entry = &celmn3;

}  // namespace vosk::cont3_db
