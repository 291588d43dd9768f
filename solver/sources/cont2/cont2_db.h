// The database of contact algorithm 2 (two-dimensional node-to-segment
// contact): its module variables, the list of contact pairs (pair2_db) and
// the list of contact surfaces (surf2_db), the search for the surface that
// holds a node, and the geometry of the two-node segments of a surface
// (neighbours across shared or close ends, nodal normals, centres and
// curvature values).
//
// Lists are singly linked and own their records (head owning, tail a plain
// pointer, each record owning its successor). Node numbers stored in the
// records are internal node numbers; vectors have two components (x, y). A
// pair refers to its surfaces by list position (imast, islav; 1 = head);
// surface_at resolves a position through a table of the surface list that
// every change of the list rebuilds. The j-th pair of the list owns column j
// of surtf.
//
// Everything here runs on the main thread.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fcolumn.h"
#include "auxil/fvec.h"
#include "auxil/slave_loop.h"

namespace vosk::cont2_db {

// One contact pair.
struct pair2_db {
  std::string pname;   // pair name (30)
  std::string master;  // master surface name (30)
  std::string slave;   // slave surface name (30)
  int imast = 0;       // position of the master surface in the surface list (1 = head)
  int islav = 0;       // position of the slave surface
  int indcon = 0;      // forces on 0 slave and master, 1 slave only, 2 master only
  int ncnod = 0;       // slave nodes (columns of the per-node arrays)
  int mtsur = 0;       // master side: 1 centre, -1 reversed, 2 top, -2 bottom
  int slsur = 0;       // slave side, same codes
  int mtdof = 0;       // temperature row of the master nodes
  int sldof = 0;       // temperature row of the slave nodes
  int freq = 0;        // search frequency in steps
  double npenal = 0.0, tpenal = 0.0;  // normal and tangential penalty factors
  double static_ = 0.0;               // static friction coefficient ("static")
  double kinet = 0.0;                 // kinetic friction coefficient
  double cutoff = 0.0;                // cut-off penetration, negative
  double gapinc = 0.0;                // largest gap increment of a step, negative
  double hcont = 0.0, econt = 0.0;    // heat conduction factor and its exponent
  double hv = 0.0;                    // Vickers hardness
  double rec = 0.0;                   // relative effusivity of the slave
  double start = 0.0, end = 0.0;      // activity window
  bool prev = false;    // active in an earlier step since created or rebuilt
  // The contact force across a rebuild of the slave: the size of the pair's
  // force in its last step (flast), the one before the rebuild while its
  // first step after is pending (fref, 0 when none), the factor on both
  // penalties (kept by dumps of earlier versions; a rebuild now sets psnod)
  // and the steps left in which the factors return to 1.
  double flast = 0.0, fref = 0.0, pscal = 1.0;
  int pleft = 0;
  bool press = false;   // accumulate and write the nodal pressures presn
  bool cpress = false;  // CPRESS was given
  bool auto_ = false;   // self contact ("auto")
  bool wrink = false;   // track and write the smallest gap mingp
  // Per slave node i (column i): issdb(1,i) the segment last found (0 none,
  // negative a segment with a count of steps to sleep), (2,i) the segment of
  // the friction anchor (0 none), (3,i) the contact counter; rssdb(1,i) the
  // anchor's local coordinate, (2,i) the last gap.
  imat issdb;  // (3, ncnod)
  rmat rssdb;  // (2, ncnod)
  rvec presn;  // (ncnod) accumulated nodal pressure, when press
  rvec mingp;  // (ncnod) smallest gap, when wrink
  // (ncnod) factor on both penalties of each slave node while the factors
  // return to 1 after a rebuild of the slave (pleft > 0); absent otherwise.
  rvec psnod;
  std::unique_ptr<pair2_db> next;

  pair2_db() = default;
  pair2_db(const pair2_db&) = delete;
  pair2_db& operator=(const pair2_db&) = delete;
  ~pair2_db();
};

// One contact surface of two-node segments.
struct surf2_db {
  std::string sname;    // surface name (30)
  bool cxc = false;     // segment geometry to be recomputed before the next search
  bool bottom = false;  // the reversed tables lcseb and nhseb exist
  bool confor = false;  // CONFOR was given
  bool iwrit = false;   // write the surface for post-processing
  bool press = false;   // slave of a pair with press
  bool imcod = false;   // may act as a master
  bool iscod = false;   // may act as a slave
  bool curved = false;  // curved master: cu is used
  bool auto_ = false;   // belongs to a self-contact pair ("auto")
  int ncnod = 0;        // nodes
  int nsegm = 0;        // segments
  double density = 0.0;  // surface density of the contact mass
  ivec lcnod;  // (ncnod) the surface's nodes
  imat lcseg;  // (2, nsegm) first and second node of each segment
  imat nhseg;  // (2, nsegm) neighbour at end 1 and end 2, 0 at a free end
  imat lcseb;  // (2, nsegm) reversed segments: rows 2, 1 of lcseg
  imat nhseb;  // (2, nsegm) neighbours of lcseb: rows 2, 1 of nhseg
  rmat xc;     // (2, nsegm) segment mid-points
  rmat tc;     // (2, nsegm) unit segment normals
  rvec cu;     // (nsegm) curvature value of each segment of a curved master
  rmat tn;     // (2, ncnod) unit nodal normals (curved slaves, self contact)
  rvec area;   // (ncnod) reciprocal tributary length of each node (heat)
  double initialminthickness = std::numeric_limits<double>::max();
  std::unique_ptr<surf2_db> next;

  surf2_db() = default;
  surf2_db(const surf2_db&) = delete;
  surf2_db& operator=(const surf2_db&) = delete;
  ~surf2_db();
};

// ---- module variables ----
inline std::unique_ptr<pair2_db> headp;
inline pair2_db* tailp = nullptr;
inline std::unique_ptr<surf2_db> shead;
inline surf2_db* stail = nullptr;
inline int npair = 0;
inline int nsurf = 0;
// ctime: time increment of the penalty: 0 the step's, negative the first
// force step's (overwritten with it), positive a fixed one.
inline double ctime = 0.0;
inline rmat surtf;                // (2, npair) force totals since the last history record
inline double timpr = 0.0;        // contact time of the force steps since the last history record
inline double oldis = 0.0;        // displacement bound of the previous step
inline bool print_data = false;   // write the initial gap plots
inline bool wear = false;         // wear (friction work) accumulation switched on
inline rvec wwear;                // (npoin) accumulated wear of every node

void reset();  // empty lists, start values (tests)

// ---- list operations ----
// Names compare equal when they agree after trailing blanks are dropped
// (case counts). None of these changes npair, nsurf, imast or islav. A
// change of the module's surface list (shead) rebuilds the position table
// of surface_at.
void ini_cont2(std::unique_ptr<pair2_db>& head, pair2_db*& tail);
void new_pair2(std::unique_ptr<pair2_db>& pair);  // every per-node array absent
void add_pair2(std::unique_ptr<pair2_db> new_, std::unique_ptr<pair2_db>& head, pair2_db*& tail);
// First pair of the name: posic it, anter its predecessor (null for the
// head), found true; else both null and found false.
void srch_pair2(const std::unique_ptr<pair2_db>& head, pair2_db*& anter, pair2_db*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter, null for the head) and frees it with its
// arrays; posic becomes null.
void del_pair2(std::unique_ptr<pair2_db>& head, pair2_db*& tail, pair2_db* anter, pair2_db*& posic);
// Frees an unlinked pair with all its arrays; the link becomes null.
void dalloc_pair2(std::unique_ptr<pair2_db>& pair);

void ini_srf2(std::unique_ptr<surf2_db>& head, surf2_db*& tail);
void ini2_srf(std::unique_ptr<surf2_db>& head, surf2_db*& tail);
// A surface of the default record: flags false, counts 0, arrays absent,
// initialminthickness the largest double.
void new_surf2(std::unique_ptr<surf2_db>& surf);
void add2_srf(std::unique_ptr<surf2_db> new_, std::unique_ptr<surf2_db>& head, surf2_db*& tail);
void srch2_srf(const std::unique_ptr<surf2_db>& head, surf2_db*& anter, surf2_db*& posic, std::string_view name,
               bool& found);
void del2_srf(std::unique_ptr<surf2_db>& head, surf2_db*& tail, surf2_db* anter, surf2_db*& posic);
void dallo2_srf(std::unique_ptr<surf2_db>& surf);

// The k-th surface of the module's list (1 = head), null when there is none.
surf2_db* surface_at(int k);
// Rebuilds the position table from the module's surface list.
void index_surfaces();

// The first surface in list order that holds internal node inode: its name
// (significant characters, 30 at most) and found true; found false and a
// blank name when none holds it. A surface with a node list is searched
// through it alone, one without through its segments.
void srch_nod_in_srf2(int inode, std::string& name, bool& found);

// ---- segment geometry ----
// End e of segment s is its node lcseg(e, s); nhseg(e, s) is the segment
// that meets s at that end, 0 at a free end.

// The neighbour table nhseg (nnseg x nsegm) of the segments lcseg: end e of
// s is linked to the first end (t, f), t > s, in ascending (t, f) order that
// is still free and has the same node, whatever the segments' directions.
// When confor is given and false and coordinates x are given, the ends left
// free are then joined by distance (mastd2).
void mastdb(int nsegm, int nnseg, const imat& lcseg, imat& nhseg, std::optional<bool> confor = std::nullopt,
            const rmat* x = nullptr);
// Joins the ns free ends ni (4 x ns: segment, end, node at the end, node at
// the other end): every pair k < l of ends, in ascending (k, l) order, that
// lie at most a tenth of each one's segment length apart is linked both
// ways, a later pair overwriting what an earlier one wrote.
void mastd2(int ns, const imat& ni, const rmat& x, imat& nhseg);
// Unit nodal normals (each segment's normal weighted by the inverse of its
// length) and, on a master, segment mid-points xc, unit segment normals and,
// when curved, curvature values cu(s) = (tb - ta) . (xb - xa) of the nodal
// normals ta, tb at the segment's ends, 0 for a segment that continues its
// neighbours straight. A slave that is curved, or a self-contact surface,
// keeps the nodal normals in tn; a self-contact surface keeps the unit
// segment normals in tc; any other surface releases its node list. A
// segment of zero length has no normal and cu 0; a node whose normals sum
// to zero keeps a zero normal. np is the number of nodes of the model.
void curve2(const rmat& x, surf2_db& surf, int np);

// ---- projection and forces of one slave node ----

// The cut-off that stands for none (a pair modified with CUTOFF 0): no
// effective cut-off is formed from it and the normal force takes g/cutoff
// as 0.
inline constexpr double no_cutoff = -std::numeric_limits<double>::max();

// Projects slave node xs onto segment nearn of lcseg (neighbours nhseg) and
// walks to at most two neighbours when the node lies beyond the segment's
// end or deeper than the effective cut-off. In contact, prdat(1) is the gap
// (< 0, its growth limited by gapin), prdat(2:3) the unit normal along which
// the master pushes, prdat(4) the local coordinate on segment issdb(1) =
// nearn; rssdb(2) is the gap. Out of contact prdat(1) is 0, rssdb(2) a
// distance estimate and issdb(1) the segment to start from next time, or
// -(10000000 + segment) for a node farther than disma (asleep). issdb(2:3)
// follow the contact state; rssdb(1) is not touched. curms: the segments
// are parabolic arcs of curvature values cu. A segment of zero length is
// no contact.
void projt2(const double* xs, int& nearn, const rmat& x, int isn, const imat& lcseg, fcolumn<double> rssdb,
            const imat& nhseg, fcolumn<int> issdb, fcolumn<double> prdat, double disma, double cutof, double gapin,
            bool curms, const rvec& cu);

// The pair's properties in force2's order: 1 npenal, 2 tpenal, 3 static,
// 4 cutoff, 5 gapinc, 6 kinet, 7 hcont, 8 econt, 9 hv, 10 rec.
using cprop2 = fvec<double, 10>;

// Penalty contact of slave node isn (position icnod of its surface) in
// contact over segment issdb(1) of lcseg as projt2 left it in prdat: the
// normal force -npenal g (g/cutoff + 1) and stick-slip Coulomb friction
// (stiffness tpenal, anchor rssdb(1) on segment issdb(2), counter issdb(3):
// 1 stick, 2 slip), both scaled by m / (2 dtime^2) of the slave's mass m
// (or, for a massless slave, of the master nodes' shares), subtracted from
// fcont on the sides indco asks for. surtf receives the slave's impulse
// negated; with press prdat(1) becomes the normal impulse; with wear the
// friction work of a sliding step goes to wwear; in a thermal analysis the
// conducted and the friction heat go to npo_db::tresi. A contact without
// any mass stops the run. Given ops (a slave loop on threads), the
// forces, impulse, wear and heat flows become its operations, and so does
// the debug line of a gap beyond the cut-off (op_deep_gap: v(1:3) the gap,
// rssdb(2) and the node), and a contact without mass returns false for the
// loop to stop after it; the impulse still goes to surtf.
bool force2(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, const imat& lcseg, int indco, const cprop2& cprop,
            const rmat& x, fcolumn<double> prdat, double dtime, const rmat& emass, rmat& fcont, fcolumn<double> surtf,
            bool cursl, const rmat& tn, int icnod, bool press, bool wear, rvec& wwear, int mtdof, int sldof,
            const rvec& area, double td, nodal_ops* ops = nullptr);
// The stop of a contact without mass: slave isn over segment n1-n2.
[[noreturn]] void zero_mass(int isn, int n1, int n2);
// The operation of force2's debug line, after the shared kinds.
inline constexpr int op_deep_gap = 100;
// Writes that line; false when the write failed.
bool write_deep_gap(int isn, double g, double gap);


// ---- search and the contact step ----

inline int istep = 0;       // force steps since the program started
// The previous step's displacement bound over this step's when the bound
// grew by more than 2.5 % (a sleep count shrinks by it), else 1.
inline double ffdis = 1.0;

// The pair's properties in force2's order.
cprop2 pair_properties(const pair2_db& pair);

// Segment mid-points xc, unit segment normals tc and unit nodal normals tn
// (the length-weighted mean of the normals of the segments at each node,
// found through the node's position in lcnod) of a self-contact surface on
// coordinates x, always from its own segments lcseg. A segment of zero
// length has a zero normal; a node whose normals sum to zero, or a segment
// node that lcnod does not hold, keeps a zero normal.
void cxctc2(const rmat& x, surf2_db& surf);
// The segment whose centre xc(:, s) is strictly nearest to xs (the lowest
// of equally near ones), whatever its orientation; 0 when none is nearer
// than 1e5 (squared 1e10) or nsegm < 1.
void nearst(const rmat& xc, int nsegm, int& nearn, const double* xs);

// The node loop of a two-surface pair: per slave position i a global search
// (nearst) for an unmatched node or one without contact for more than freq
// steps, else the wake-up of a sleeping node, then projt2 and, when cmpfr
// and in contact, force2 (both penalties times psnod(i) when given), the
// limiter for indco 0 and the pressure. A node
// that nearst cannot match stays unmatched this step. Without cmpfr only
// matches and gaps change.
void cscf2a(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, imat& issdb,
            rmat& rssdb, const rmat& coors, const rmat& coorm, double disma, double ffdis, rmat& fcont,
            fcolumn<double> surtf, const rmat& emass, int indco, const cprop2& cprop, double dtime, int nsegm,
            int freq, bool cursl, bool curms, const rmat& tn, const rvec& cu, bool press, rvec& presn, bool wear,
            rvec& wwear, bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td,
            const rvec* psnod = nullptr);
// The step of two-surface pair ipair: the master's mid-points when cxc is
// set (cleared then), then cscf2a on the segments of the pair's master side.
void csrfc2(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair2_db& pair,
            surf2_db& master, surf2_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td);
// The node loop of a self-contact surface: a global search by nearsa within
// [3 cutoff, maxdi] (no lower bound without a cut-off) only in steps with
// cxc set, forces on both sides, the limiter always, the magnitudes of the
// node's impulses into surtf, no wear.
void cscf2aa(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, const rmat& tc,
             imat& issdb, rmat& rssdb, const rmat& coora, double disma, double ffdis, double maxdi, rmat& fcont,
             fcolumn<double> surtf, const rmat& emass, const cprop2& cprop, double dtime, int nsegm, int freq,
             bool cxc, const rmat& tn, bool press, rvec& presn, bool wrink, rvec& mingp, bool cmpfr,
             const rvec& area, int mtdof, int sldof, double td);
// The step of self-contact pair ipair over surf: its geometry when cxc is
// set, cscf2aa with maxdi = freq / 5 disma, then cxc cleared.
void csrfc2a(int ipair, const rmat& coora, double disma, double ffdis, pair2_db& pair, surf2_db& surf, double dtime,
             const rmat& emass, rmat& fcont, bool cmpfr, double td);
// The contact step of all pairs active at ttime (both window ends
// included): istep raised, ffdis from the bound oldis of the previous step
// to disma (then oldis = disma), the master's geometry renewed on a pair's
// first active step and every freq steps, the coordinates of each side (x,
// coort for TOP, coorb for BOTTOM) and the pair's step.
// The steps in which a pair's penalty factor returns to 1 after a rebuild of
// its slave: many periods of the bodies in contact, so that the gaps follow
// quasi-statically.
inline constexpr int penalty_return_steps = 2000;

// A rebuild may raise a node's normal penalty above the one asked for, up
// to this one (or the one asked for, when larger): a contact spring of
// npenal m / (2 dt^2) adds npenal / 2 to the square of the step's highest
// frequency times the step, so that 1 keeps a step at 0.8 of the critical
// one stable (2.56 + 0.5 < 4).
inline constexpr double rebuild_penalty_ceiling = 1.0;
// The largest penalty factor of a node of the pair after a rebuild.
double largest_penalty_factor(const pair2_db& p);

// The share of the force before a rebuild by which the internal forces of
// the new slave nodes in contact may miss it and still be balanced node by
// node (a transfer of the stresses moves it by up to 15 %).
inline constexpr double rebuild_balance_tolerance = 0.25;

// The first step after a rebuild of the pair's slave (fref set), once the
// search without forces has matched its nodes and found their gaps: every
// slave node in contact with a mass of its own gets the penalty factor
// (psnod) and, with friction, the anchor that make its contact force
// balance its internal force (npo_db::resid, less what earlier pairs of the
// step put on it in fcont) on the carried-over gap, so that the new mesh
// starts in equilibrium with the tools: a node that its internal force
// pulls off the tool gets 0, the factor is at most largest_penalty_factor,
// the friction at most static times the normal force. When the balanced
// forces miss fref by more than rebuild_balance_tolerance (a rigid slave,
// loads on the slave nodes), or the pair loads the master only, every node
// takes instead the one factor that
// gives fref on the carried-over gaps (at most largest_penalty_factor).
// Without internal forces or without a node in contact the factors are 1.
// fref is cleared and the factors start to return. coors and coorm are the
// coordinates of the slave and the master side.
void balance_after_rebuild(pair2_db& p, const surf2_db& master, const surf2_db& slave, const rmat& coors,
                           const rmat& coorm, const rmat& emass, const rmat& fcont, double dtime);

// After the step of a pair whose force in that step had the size f (kept
// in flast): the penalty factors (pscal and psnod) return to 1 in equal
// parts of what is left, exactly 1 (psnod released) after the last step.
void penalty_after_rebuild(pair2_db& p, double f);

void celmn2(double ttime, double dtime, double td, double disma, rmat& x, rmat& emass, rmat& fcont, rmat& coorb,
            rmat& coort);

// ---- input ----
// The contact-2 block of a strategy (control card, modifications,
// deletions, new pairs and their surface cards); maxve limits the surface
// reader's lists; top and bottom are set when some pair uses that side,
// never cleared. ctrl_db::nconp(2) becomes the pair count.
void cinpu2(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom);
// Fills the new pair p from the current pair card.
void cspin2(pair2_db& p);
// The modification block after MODIFY: PAIR_INFO, a card per pair, END_PAIR_INFO.
void inpco2();
// The distinct surface names of the pairs (master before slave) with the
// pairs that use each as master, codes(1, j), and as slave, codes(2, j).
void chksu2(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf);
// The surface cards after the new pairs (pairs oldpr + 1 .. npair, surfaces
// 1 .. oldsr existing before), with the surface names the pairs use and
// their uses: links every pair to its surfaces; a pair left without one
// stops the run after all are reported.
void csinp2(int maxve, int iwrit, rmat& coord, int oldsr, int oldpr, imat& codes, farray<std::string, 1>& surname,
            int tsurf, int surdi);
// The node list, segments, neighbour table and mid-point table of a new
// surface whose options (and request flags ncnod, nsegm) are stored.
void csdat2(int maxve, int iprint, const rmat& coord, surf2_db& surf);

// ---- surface mass and output ----
// For every surface with a positive density, half of each segment's line
// mass (reference coordinates x; in axisymmetry the ring it sweeps) goes to
// rows 1 and 2 of each of its nodes.
void surms2(rmat& emass, const rmat& x);
// The headers of the history files ".ctc" (unit 41), ".fc4" (unit 44, when
// a pair writes pressures or gaps) and ".fw4" (unit 45, with wear), and the
// surfaces to save appended to ".f18" (unit 18), internal node numbers;
// flag 1 reopens the history files and writes nothing.
void prsur2(int flag);

// ---- initial penetration check ----
// Every pair active at ttime and not active before, on a master with
// segments: one search without forces (no growth limit on the gaps), the
// report of its slave nodes deeper than 1e-6 (screen, run log, ".pai"),
// with print_data the gap plots "<base>-PAIR-<pair>.msh" and ".res", and in
// a thermal analysis the slave's inverse tributary lengths and the
// temperature rows of both sides; prev is set.
void celmn2p(double ttime, const rmat& coora, const rmat& coorb, const rmat& coort);
// The check of one pair (position ipair) over its master.
void celmn2p_pair(int ipair, pair2_db& pair, surf2_db& master, double ttime, const rmat& coora, const rmat& coorb,
                  const rmat& coort);

// ---- renumbering ----
// After a renumbering of the nodes (npo_db::oldlb the old labels): every
// surface rebuilt from the element set of its name or translated to the
// new numbers, what is left empty deleted with its name, pairs without
// both surfaces deleted, surfaces no pair uses deleted, positions and force
// totals of the remaining pairs kept right, ctrl_db::nconp(2) the pair
// count, and the wear moved to the new numbers (switched off with the last
// pair).
void cupdl2();
// surf's segments and node list in the new numbering, segments with a
// vanished node and vanished nodes dropped in order; flag tells whether any
// went, keep whether the surface still holds any (its node list decides
// when it has one; keep is left as it was without either table).
void upndc2(surf2_db& surf, const ivec& oldlb, bool& flag, bool& keep);
// The tables derived from surf's segments made again (lcseg the segments of
// its element set when found, flag when the count changed), and fresh node
// state for the pairs over it.
void chsur2(surf2_db& surf, bool found, bool flag, const imat* lcseg);

// ---- restart ----
// The contact-2 section of the restart file being written (unit 50) and
// its reading (unit 51) into empty lists; the reader checks every count,
// node, segment and list position as it reads it, and restores istep,
// timpr and surtf as dumped.
void cdump2(int npoin);
void crest2(int npoin);

}  // namespace vosk::cont2_db
