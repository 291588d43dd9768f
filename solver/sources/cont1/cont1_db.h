// The database of contact algorithm 1 (a slave line held inside a master line
// of larger diameter, as a wire in a tube, in two or three dimensions): its
// module variables, the list of contact pairs (pair1_db) and the list of
// contact surfaces (surf1_db), the search for the surface that holds a node,
// and the step: the nearest-segment search, the projection of a slave node
// onto the master line and the penalty force with friction along it.
//
// Lists are singly linked and own their records (head owning, tail a plain
// pointer, each record owning its successor), as the lists of contact 2.
// Node numbers stored in the records are internal node numbers; vectors have
// ctrl_db::ndime components. A pair refers to its surfaces by list position
// (imast, islav; 1 = head). The j-th pair of the list owns column j of
// surtf.
//
// Everything here runs on the main thread.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fcolumn.h"
#include "auxil/fvec.h"
#include "auxil/slave_loop.h"

namespace vosk::cont1_db {

// The segments that one projection has evaluated. Segment s is visited when
// mark(s) holds the projection's stamp, so a projection starts without
// clearing anything; the marks are sized to the master line once and
// cleared only when the stamp runs out.
struct seg_visits {
  ivec mark;      // (nsegm) stamp of the projection that last visited the segment
  int stamp = 0;  // stamp of the running projection
  int count = 0;  // segments visited by the running projection

  // Marks for a master line of nsegm segments; allocates only when the
  // size changes.
  void size_for(int nsegm);
  // A new projection: nothing is visited.
  void start() {
    if (stamp == std::numeric_limits<int>::max()) {
      mark.fill(0);
      stamp = 0;
    }
    ++stamp;
    count = 0;
  }
  bool seen(int s) const { return mark(s) == stamp; }
  void visit(int s) {
    mark(s) = stamp;
    ++count;
  }
};

// One contact pair.
struct pair1_db {
  std::string pname;   // pair name (30)
  std::string master;  // master surface name (30)
  std::string slave;   // slave surface name (30)
  int imast = 0;       // position of the master surface in the surface list (1 = head)
  int islav = 0;       // position of the slave surface
  int indcon = 0;      // forces on 0 slave and master, 1 slave only, 2 master only
  int ncnod = 0;       // slave nodes (columns of the per-node arrays)
  double npenal = 0.0, tpenal = 0.0;  // normal and tangential penalty factors
  double static_ = 0.0;               // static friction coefficient ("static")
  double kinet = 0.0;                 // kinetic friction coefficient
  double start = 0.0, end = 0.0;      // activity window, both ends included
  double nvisco = 0.0;                // normal viscosity factor (0 none)
  bool prev = false;   // processed by the step driver since created or rebuilt
  bool press = false;  // accumulate the nodal normal impulses presn
  // Per slave node j (column j): issdb(1,j) the segment last projected on
  // (0 none: search), (2,j) the segment of the sticking point (0 none),
  // (3,j) the friction state (0 none yet, 1 stuck, 2 slipped, 2 + k out of
  // contact for k steps with the sticking point kept); rssdb(1,j)
  // the sticking point as a distance along segment issdb(2,j) from its
  // first node, (2,j) the last gap (negative: penetration).
  imat issdb;  // (3, ncnod)
  rmat rssdb;  // (2, ncnod)
  rvec presn;  // (ncnod) accumulated normal impulse, when press
  seg_visits visits;  // work marks of the projection over the master line
  // A contact-1 pair writes no gaps and no contact pressures of its own
  // (the shared history headers ask for both).
  static constexpr bool wrink = false;
  static constexpr bool cpress = false;
  // Nor is any pair a self contact (the shared gap plots ask).
  static constexpr bool auto_ = false;
  std::unique_ptr<pair1_db> next;

  pair1_db() = default;
  pair1_db(const pair1_db&) = delete;
  pair1_db& operator=(const pair1_db&) = delete;
  ~pair1_db();
};

// One contact surface: a line of two-node segments with a diameter.
struct surf1_db {
  std::string sname;    // surface name (30)
  bool iwrit = false;   // write the surface for post-processing
  bool imcod = false;   // used as a master
  bool iscod = false;   // used as a slave
  int ncnod = 0;        // nodes
  int nsegm = 0;        // segments
  double density = 0.0;  // line density (mass per length) of the contact mass
  double diam = 0.0;     // line diameter
  ivec lcnod;  // (ncnod) the surface's nodes, for a slave surface
  imat lcseg;  // (2, nsegm) first and second node of each segment
  double initialminthickness = std::numeric_limits<double>::max();
  std::unique_ptr<surf1_db> next;

  surf1_db() = default;
  surf1_db(const surf1_db&) = delete;
  surf1_db& operator=(const surf1_db&) = delete;
  ~surf1_db();
};

// ---- module variables ----
inline std::unique_ptr<pair1_db> headp;
inline pair1_db* tailp = nullptr;
inline std::unique_ptr<surf1_db> shead;
inline surf1_db* stail = nullptr;
inline int npair = 0;
inline int nsurf = 0;
// ctime: time increment of the penalty: 0 the step's, negative the first
// force step's (overwritten with it), positive a fixed one.
inline double ctime = 0.0;
inline rmat surtf;               // (3, npair) impulses on the master sides since the last history record
inline double timpr = 0.0;       // contact time of the force steps since the last history record
inline bool print_data = false;  // write the initial gap plots

void reset();  // empty lists, start values (tests)

// ---- list operations ----
// Names compare equal when they agree after trailing blanks are dropped
// (case counts). None of these changes npair, nsurf, imast or islav.
void ini_cont1(std::unique_ptr<pair1_db>& head, pair1_db*& tail);
void new_pair1(std::unique_ptr<pair1_db>& pair);  // every per-node array absent
void add_pair1(std::unique_ptr<pair1_db> new_, std::unique_ptr<pair1_db>& head, pair1_db*& tail);
// First pair of the name: posic it, anter its predecessor (null for the
// head), found true; else both null and found false.
void srch_pair1(const std::unique_ptr<pair1_db>& head, pair1_db*& anter, pair1_db*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter, null for the head) and frees it with its
// arrays; posic and anter become null.
void del_pair1(std::unique_ptr<pair1_db>& head, pair1_db*& tail, pair1_db*& anter, pair1_db*& posic);
// Frees an unlinked pair with all its arrays; the link becomes null.
void dalloc_pair1(std::unique_ptr<pair1_db>& pair);

void ini_srf1(std::unique_ptr<surf1_db>& head, surf1_db*& tail);
// A surface of the default record: flags false, counts 0, arrays absent,
// initialminthickness the largest double.
void new_surf1(std::unique_ptr<surf1_db>& surf);
void add1_srf(std::unique_ptr<surf1_db> new_, std::unique_ptr<surf1_db>& head, surf1_db*& tail);
void srch1_srf(const std::unique_ptr<surf1_db>& head, surf1_db*& anter, surf1_db*& posic, std::string_view name,
               bool& found);
void del1_srf(std::unique_ptr<surf1_db>& head, surf1_db*& tail, surf1_db*& anter, surf1_db*& posic);
void dallo1_srf(std::unique_ptr<surf1_db>& surf);

// The k-th surface of the module's list (1 = head), null when there is none.
surf1_db* surface_at(int k);

// Euclidean distance of two points of three coordinates.
double dist(const double* a, const double* b);

// The first surface in list order that holds internal node n: its name
// (significant characters, 30 at most) and found true; found false and a
// blank name when none holds it. A surface with a node list is searched
// through it alone, one without through its segments.
void srch_nod_in_srf1(int n, std::string& name, bool& found);

// ---- the input ----

// The contact-1 block of a strategy (after its NCONT = 1 card): the control
// card (DTIME, IWRIC), the modification block, the surface and pair
// deletion lists, the new pairs and their surface cards; surtf made afresh
// (zeros, three per pair) and ctrl_db::nconp(1) set. maxve limits the
// surface readers' tables; iwrit not 0 writes the block header and echoes.
void cinpu1(int maxve, int iwrit);
// One pair card (the current card) into the new record p: names (no side
// words), INDCON (values other than 1 and 2 give 0), penalties, friction,
// activity window and PRESS; the values are checked.
void cspin1(pair1_db& p);
// The modification block that follows a MODIFY card.
void inpco1();
// The surface-use table of the pair list: the distinct names in
// surname(1..tsurf), codes(1, j) the pairs using name j as master, codes(2,
// j) as slave (tables of nsurm entries at least).
void chksu1(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf);
// The surface cards after the new pairs: pairs oldpr+1..npair linked to the
// first oldsr surfaces, then one surface per ISURF block read and linked
// to its pairs, the beams of INITIA surfaces laid onto their master lines,
// and every pair checked for both its surfaces.
void csinp1(int maxve, int iwrit, int oldsr, int oldpr, imat& codes, farray<std::string, 1>& surname, int tsurf,
            int surdi);
// The nodes and segments of one surface body (csdata over npo_db::coord,
// two-node segments); only a slave surface keeps its node list.
void csdat1(int maxve, int iprint, surf1_db& surf);

// Lays the beam line lv (nev two-node segments, a chain) onto the skin line
// lc (nec segments): the chains are first turned so that their common ends
// meet (either table may be reversed in place), then each beam node keeps
// its segment's length as a chord on the skin, starting from the first
// node. The result goes to the initial-displacement store npo_db::coorc
// (made and zeroed when ctrl_db::initial_displacements is false) and, with
// nodal systems (neulr 9), to npo_db::euler, each node's first axis
// turned onto the beam: as angles in radians when the first beam node's
// system was given as angles, as matrices when it was one already; iwrit 1
// lists both as an initial-condition block. Three-dimensional models only.
void beam_ini(int nev, int nec, imat& lv, imat& lc, int iwrit);

// ---- contact mass and restart ----

// Adds half of each segment's line mass, density times its length in the
// reference coordinates coord, to every degree of freedom of both its end
// nodes in emass.
void surms1(rmat& emass, const rmat& coord);

// The restart section: written on unit 50, read on unit 51 into emptied
// lists, every count, node and position checked against npoin and what it
// indexes; timpr and surtf (3, npair) come back as they were dumped.
void cdump1();
// The history headers and the surfaces to save: ".ctc" C1 (npair, 3) and
// one record per pair, the printable surfaces appended to unit 18, and per
// pair with press its slave surface on ".fc4" and the end record. flag 1
// (a continued run) only reopens units 41 and 44.
void prsur1(int flag);
void crest1(int npoin);

// ---- renumbering ----

// After a renumbering of the nodes: every surface rebuilt from the element
// set of its name or translated to the new numbers (chsur1), nothing
// deleted.
void cupdl1();
// Translates a surface's segments and nodes through the old labels oldlb,
// dropping those whose labels are gone; flag tells whether any was dropped.
void upndc1(surf1_db& surf, const ivec& oldlb, bool& flag);
// The node list from the new segments lcseg (found: an element set's), the
// segments kept by masters and printed surfaces, and the pairs over the
// surface started afresh: a slave's pairs with fresh node state (end 0.0
// when no node is left), a master's searching anew.
void chsur1(surf1_db& surf, bool found, bool flag, const imat* lcseg);

// ---- the initial check ----

// The initial penetration check ("INITIA"): every pair active at ttime, not
// processed before and with master segments gets celmn1p_pair.
void celmn1p(double ttime, const rmat& coord);
// One pair of the check (position ipair, its master): marked processed, its
// slave nodes searched for and projected on coord without forces, those
// deeper than 1e-6 reported (screen, run log, ".pai"), and with IWRIC 1
// its mesh and gap files written. Nothing moves.
void celmn1p_pair(int ipair, pair1_db& pair, const surf1_db& master, double ttime, const rmat& coord);

// ---- the step ----

// The pair's properties: 1 npenal, 2 tpenal, 3 static, 4 kinet, 5 master
// diameter, 6 slave diameter, 7 nvisco.
using cprop1 = fvec<double, 7>;
// What the projection hands to the force: 1 the gap (negative: penetration;
// after a force computation with press the normal impulse), 2 the local
// coordinate on the contact segment, 3..5 the unit normal towards the
// master axis, 6..8 the unit tangent and 9 the length of the segment the
// walk evaluated last.
using prdat1 = fvec<double, 9>;

// The step driver: every pair active at ttime whose master has segments is
// run with the forces on when its slave has nodes; a pair not processed
// before (its window opened after the initial check) gets that check
// first, which marks it (prev). coord are the current coordinates; forces go to fcont, which
// must be npo_db::fcont (the force cap works on it).
void celmn1(double ttime, double dtime, const rmat& coord, const rmat& emass, rmat& fcont, const rmat& velnp);

// One pair (position ipair of the list, its master and slave surfaces):
// its set-up values and its slave-node loop; with cmpfr off only the
// search and the projection run. Nothing when the pair has no slave nodes.
void csrfc1(int ipair, const rmat& coord, pair1_db& pair, const surf1_db& master, const surf1_db& slave, double dtime,
            const rmat& emass, rmat& fcont, const rmat& velnp, bool cmpfr);

// The slave-node loop of one pair: each node of lcnod in turn is searched
// for (when it has no segment), projected and, when it penetrates and cmpfr
// is on, loaded, its force capped (indco 0) and its normal impulse added to
// presn (press). dd is half the difference of the master and the slave
// diameter; visits the projection's marks over the master line. Nothing
// for a master line without segments.
void cscf1a(const imat& lcseg, int ncnod, const ivec& lcnod, imat& issdb, rmat& rssdb, const rmat& coord,
            rmat& fcont, fcolumn<double> surtf, const rmat& emass, int indco, const cprop1& cprop, double dd,
            double dtime, int nsegm, bool press, rvec& presn, const rmat& velnp, seg_visits& visits, bool cmpfr);

// The nearest segment of lcseg to point xs by squared midpoint distance, as
// a walk along the segment numbering from nearn: upward while the next
// segment is as near or nearer (ending at once on the last segment), else
// downward while the one below is strictly nearer. nearn is the start on
// entry and the result on return.
void nearst(const imat& lcseg, int nsegm, int& nearn, const double* xs, const rmat& coord);

// Projects slave node isn (coordinates xs) onto the master line lcseg from
// segment nearn, walking to the neighbours when the foot point falls beyond
// a segment's ends, with a band of a hundredth of the segment length at
// each end. An accepted segment becomes nearn and issdb(1), its gap
// dd - r (r the node's distance from the segment's axis) goes to rssdb(2)
// and prdat(1), and, in contact, prdat(2:9) are filled; out of contact the
// sticking point is kept for c1_keep_steps steps (counted in issdb(3)), so
// that a node chattering on the wall keeps its friction, and then cleared
// with the friction state (issdb(2:3)). A node beyond
// the ends of the line has no contact and keeps its records (prdat(1) 0); a
// walk over every segment, or a segment of zero length, clears issdb and
// rssdb(2), so that the next step searches anew. A node on the segment's
// axis has no normal: prdat(1) 0.
void projt1(const double* xs, int& nearn, const rmat& coord, int isn, const imat& lcseg, fcolumn<double> rssdb,
            fcolumn<int> issdb, prdat1& prdat, double dd, int nsegm, seg_visits& visits);

// The penalty force of slave node isn in contact over segment issdb(1) as
// projt1 left it in prdat: P = npenal (-g) - nvisco npenal (g - gprev)
// along the normal (gprev the gap of the step before; never a pull), Coulomb
// friction along the segment through a sticking point (stiffness tpenal;
// static coefficient in friction state 0, kinetic after), both scaled by
// m / (2 dtime^2) of the slave's mass m (or, for a massless slave, of the
// master nodes' shares), subtracted from fcont on the sides indco asks for.
// surtf receives the slave's impulse negated; with press prdat(1) becomes
// the normal impulse. A contact without any mass stops the run. Given ops (a
// slave loop on threads), the forces become its operations instead of
// changes of fcont (the impulse still goes to surtf), and a contact without
// mass returns false for the loop to stop after it.
bool force1(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, const imat& lcseg, int indco, const cprop1& cprop,
            const rmat& coord, prdat1& prdat, double dtime, const rmat& emass, rmat& fcont, const rmat& velnp,
            fcolumn<double> surtf, int j, bool press, double gprev = 0.0, nodal_ops* ops = nullptr);

// Steps out of contact over which a slave node keeps its sticking point.
inline constexpr int c1_keep_steps = 10;

}  // namespace vosk::cont1_db
