// Load sets: named groups of point, edge and surface loads, gravity, a
// centrifugal load, element and node temperatures and follower loads, all
// scaled by the set's factor and by the time curve that carries the set's
// label. The sets are read in the LOAD_DATA block of a strategy (loadpl),
// live across strategies until a DELETE card or a renumbering removes them,
// and are turned into reference load vectors at the start of every strategy
// (loaini).
//
// Point, edge and surface loads and temperatures refer to nodes and elements
// by label; follower segments and the centre node of the inflation and
// tube-hydroforming sets and the hydroforming record hold internal node
// numbers, which updlon_lo converts after a renumbering.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "loads/hydf_db.h"

namespace vosk::loa_db {

inline constexpr int lbllen = 30;  // labels of sets and names of element sets

// One point load: the node label and its components along the node's
// degrees of freedom in the global system (the first ndofn are used).
struct loa_nod {
  int node = 0;
  std::array<double, 6> forc{};
  int line = 0;  // the line of its card in the data file (0: not known, as after a restart)
  std::unique_ptr<loa_nod> next;
  loa_nod() = default;
  loa_nod(const loa_nod&) = delete;
  loa_nod& operator=(const loa_nod&) = delete;
  ~loa_nod() { drop_chain(next); }
};

// One edge load: 'L' local frame of the edge or 'G' global system, 2 or 3
// nodes (the middle node second), the reference point xa of a local edge in
// 3-D, and the load vector at each node: press2[n][i] is component i of
// node n (component fastest, as the restart record holds it).
struct edg_nod {
  char systm2 = 'G';
  int nn2 = 0;
  std::array<int, 3> lnod2{};
  std::array<double, 3> xa{};
  std::array<std::array<double, 3>, 3> press2{};
  std::unique_ptr<edg_nod> next;
  edg_nod() = default;
  edg_nod(const edg_nod&) = delete;
  edg_nod& operator=(const edg_nod&) = delete;
  ~edg_nod() { drop_chain(next); }
};

// One surface load: 'L' or 'G', up to 6 face nodes (vertices first, then
// the mid-side nodes of sides 1-2, 2-3, 3-1), the unit load direction and
// the pressure at each node.
struct srf_nod {
  char systm3 = 'G';
  int nn3 = 0;
  std::array<int, 6> lnod3{};
  std::array<double, 3> direc3{};
  std::array<double, 6> press3{};
  std::unique_ptr<srf_nod> next;
  srf_nod() = default;
  srf_nod(const srf_nod&) = delete;
  srf_nod& operator=(const srf_nod&) = delete;
  ~srf_nod() { drop_chain(next); }
};

// One follower segment: 2, 3 or 4 internal node numbers (0 beyond nnode)
// and its pressure.
struct foll_seg {
  int nnode = 0;
  std::array<int, 4> lnofl{};
  double fload = 0.0;
  std::unique_ptr<foll_seg> next;
  foll_seg() = default;
  foll_seg(const foll_seg&) = delete;
  foll_seg& operator=(const foll_seg&) = delete;
  ~foll_seg() { drop_chain(next); }
};

// Temperature (top, bottom) of one element or node, by label.
struct loa_tmp {
  int label = 0;
  std::array<double, 2> tempe{};
  std::unique_ptr<loa_tmp> next;
  loa_tmp() = default;
  loa_tmp(const loa_tmp&) = delete;
  loa_tmp& operator=(const loa_tmp&) = delete;
  ~loa_tmp() { drop_chain(next); }
};

// Temperature (top, bottom) of a whole element set.
struct loa_tms {
  std::string setna;
  std::array<double, 2> tempe{};
  std::unique_ptr<loa_tms> next;
  loa_tms() = default;
  loa_tms(const loa_tms&) = delete;
  loa_tms& operator=(const loa_tms&) = delete;
  ~loa_tms() { drop_chain(next); }
};

// The follower segments of a set laid out for the step: the records of the
// list, in list order, as flat arrays (nodes column k = segment k). Built from
// the list at the start of every strategy and again whenever the list has
// changed (n is then -1); never dumped. seg(k) is the k-th record, whose
// fload the water bag rewrites in every step. kind is the set's fltype as a
// code (fol_kind), so that the step compares no texts.
struct foll_flat {
  int n = -1;
  int kind = 0;
  imat lnofl;  // (4, n) internal node numbers, 0 beyond nnode
  ivec nnode;  // (n)
  rvec fload;  // (n)
  std::vector<foll_seg*> seg;
};

// Follower and fluid parameters of a set (see the follower loads).
struct flpar {
  std::string ltcur;   // name of the time curve of the follower load (the set label)
  int lc = 0;          // its number in the curve table, resolved at every strategy
  int nodcen = 0;      // centre node (internal number) or the water-bag mode code
  double timini = 0.0;
  double vol = 0.0;
  double press = 0.0;
  double kvol = 0.0;
  double qref = 0.0;
  double pext = 0.0;
  double volin = 0.0;
};

// One load set.
struct loa_set {
  std::string lbl;      // label, also the name of the set's time curve
  double factor = 0.0;  // scale factor of the whole set
  int iplod = 0;
  std::unique_ptr<loa_nod> headn;
  loa_nod* tailn = nullptr;
  int nedge = 0;
  std::unique_ptr<edg_nod> heade;
  edg_nod* taile = nullptr;
  int nsurf = 0;
  std::unique_ptr<srf_nod> heads;
  srf_nod* tails = nullptr;
  int entty = 0;  // labels of the loa_tmp list: 1 elements, 2 nodes, 0 none
  int tmlod = 0;
  std::unique_ptr<loa_tmp> headt;
  loa_tmp* tailt = nullptr;
  int tmsld = 0;
  std::unique_ptr<loa_tms> headv;
  loa_tms* tailv = nullptr;
  int igrav = 0;                  // 0 no gravity
  double gravy = 0.0;             // gravitational acceleration
  std::array<double, 3> gvect{};  // unit direction of gravity
  int icent = 0;                  // 0 no centrifugal load, else its NSTEPS value
  double angvel = 0.0;            // angular velocity (rad/s)
  std::array<double, 3> apoin{};  // points A and B of the rotation axis
  std::array<double, 3> bpoin{};
  int numfl = 0;       // follower segments
  std::string fltype;  // "SIMPLE", "INFLAT", "TUBHYD", "WATERB", "HYDROF" or blank
  loa_db::flpar flpar;
  bool fluid = false;
  std::unique_ptr<foll_seg> headf;
  foll_seg* tailf = nullptr;
  foll_flat flat;  // headf laid out for the step
  std::unique_ptr<hydf_db::hydf_load> hydfl;  // 3-D "HYDROF" only: the load inside a sealing line
  std::unique_ptr<loa_set> next;
  loa_set() = default;
  loa_set(const loa_set&) = delete;
  loa_set& operator=(const loa_set&) = delete;
  ~loa_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<loa_set> headls;  // the sets in input order; ctrl_db::nload counts them
inline loa_set* taills = nullptr;
// ---- read by the explicit step loop ----
inline int ifloa = 0;  // load sets with follower loads (pressures, fluids, hydroforming)
inline int icloa = 0;  // load sets with centrifugal loads
// ---- end of the step loop's values ----
// Temperatures installed by loaini for the element routines: itloa is the
// position of the set whose temperatures they are (0 when none), scaled by
// its curve and tlfac its factor; tltyp 1 element labels lbtmp with ettmp by
// position, 2 ettmp by internal node number, 0 element sets sntmp, stemp.
inline int itloa = 0;
inline int tltyp = 0;
inline double tlfac = 0.0;
inline farray<std::string, 1> sntmp;
inline rmat stemp;  // (2, n)
inline ivec lbtmp;
inline rmat ettmp;  // (2, n)
// lbtmp as (label, position) pairs sorted by label, the first position of a
// label first, so that an element finds its pair by a binary search (built
// with lbtmp by loaini and by the restart read; never dumped).
inline std::vector<std::pair<int, int>> lbidx;
void index_lbtmp();
// The position k of the first lbtmp(k) equal to label; 0 when none is.
int lbtmp_position(int label);

void reset();  // no load sets (tests)

// ---- list operations ----
std::unique_ptr<loa_set> new_loas();  // a set with the defaults
void add_loas(std::unique_ptr<loa_set> s, std::unique_ptr<loa_set>& head, loa_set*& tail);
// First set whose label equals lbl (trailing blanks ignored): posic the set
// and anter its predecessor (null for the head); both null when none.
void srch_loas(const std::unique_ptr<loa_set>& head, loa_set*& anter, loa_set*& posic, std::string_view lbl,
               bool& found);
// Unlinks posic (anter its predecessor) and releases it with all it owns;
// posic becomes null.
void del_loas(std::unique_ptr<loa_set>& head, loa_set*& tail, loa_set* anter, loa_set*& posic);
// Releases one set that is not linked into a list.
void delete_loas(std::unique_ptr<loa_set>& loas);
void init_flp(loa_db::flpar& f);

// The kinds of follower set, as foll_flat::kind holds them.
enum fol_kind : int { fol_simple = 1, fol_inflat, fol_tubhyd, fol_waterb, fol_hydrof, fol_none };
int fol_kind_of(std::string_view fltype);
// Lays the set's follower list out in s.flat (see foll_flat).
void flat_foll(loa_set& s);

// Appending to and releasing the lists inside a set.
template <class T>
void add_rec(std::unique_ptr<T> r, std::unique_ptr<T>& head, T*& tail) {
  append_chain(head, tail, std::move(r));
}
template <class T>
void del_rec(std::unique_ptr<T>& head, T*& tail) {
  drop_chain(head);
  tail = nullptr;
}

// A label read as a number of a card, truncated; a value outside the
// integers stops the run with message.
int card_int(double v, std::string_view message);

// True when the set carries any load that keeps it alive through a
// renumbering: gravity, a centrifugal load, temperatures, a hydroforming
// record, or point, edge, surface or follower loads.
bool carries_load(const loa_set& s);

// After a renumbering converts the node references of every one of the
// nload load sets to the new numbering (old number n had label oldlb(n)),
// drops the loads and node temperatures on nodes that no longer exist and
// deletes the sets left without any load (nload follows).
void updlon_lo(int& nload, const ivec& oldlb);

// ---- restart section (unit 50 / 51) ----
void dump_lo(int ndime, int ndofn, int nload);
void rest_lo(int ndime, int ndofn, int nload);
// ---- end of the restart section ----

}  // namespace vosk::loa_db
