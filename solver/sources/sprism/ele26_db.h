// The SPRISM element family (element type 26): the six-node solid-shell
// prism. Its bottom triangle is nodes 1-2-3 and its top triangle nodes
// 4-5-6, node i + 3 above node i; it is integrated at ngaus points through
// the thickness. Side face j is the quadrilateral opposite vertex j (side 1
// on edge 2-3, side 2 on edge 3-1, side 3 on edge 1-2). With QUAD the
// in-plane strains are interpolated over the element and its three side
// neighbours, and each element carries twelve nodes: its own six, then the
// bottom (entries 7 to 9) and the top (entries 10 to 12) vertex of the
// neighbour opposite each side face, 0 on a side without neighbour. The
// neighbour search (toar26) fills them before equations are numbered.
//
// The module owns every SPRISM set (ele26_set) in one linked list (head,
// tail), and each set its elements (ele26) in another, in card order.
//
// Storage. The connectivity (nnode entries) and the in-plane derivatives
// cdq, whose shape follows QUAD, are sized when the element is read; the
// other per-element data live inside the record with a fixed size, the
// stresses with room for ele23_db::maxgp thickness points (the first ngaus
// in use), as for SSOLAG. Only the internal variables (gausv) appear later,
// when the element first yields.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "input/lispa0.h"
#include "lbst/rf_force_sums.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_stress.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::fio {
class record;
class record_in;
}

namespace vosk::ele26_db {

using ele23_db::maxgp;

// Local nodes of each side face j (column j): the bottom edge (rows 1, 2),
// then the top edge above it in reverse order (rows 3, 4).
inline constexpr int face[3][4] = {{2, 3, 6, 5}, {3, 1, 4, 6}, {1, 2, 5, 4}};

// One solid-shell prism. Stresses are ordered 11, 22, 33, 12, 13, 23 in the
// element's local system.
struct ele26 {
  int numel = 0;                    // label
  int matno = 0;                    // position of the section in mat_dba::psecs
  ivec lnods;                       // (nnode) own nodes in card order, then the extra nodes of QUAD
  double angle = 0.0;               // in-plane angle of the local axes, degrees (added to the set's ALPHA)
  fvec<double, 3> dvol{};           // volume densities at the centroid at the bottom, middle and top
  fvec<double, 6> cartd{};          // derivative of each shape function along the element normal at the centre
  fmat3<double, 6, 3, 2> nfdas{};   // (node, mid-side point, face) derivatives along the face normals
  fmat3<double, 2, 2, 2> jacin{};   // (2, 2, face) in-plane inverse Jacobians at the face centroids
  double alpha = 0.0;               // enhanced thickness-strain parameter
  farray<double, 4> cdq;            // (3, 2, 1, 2) or with QUAD (4, 2, 3, 2): node, axis, point, face
  fmat<double, 6, maxgp> stint{};   // (6, ngaus) stresses at the thickness points
  rmat gausv;                       // (variables, ngaus) internal variables, absent until the element yields
  bool gauss = false;               // its sampling-point geometry has been computed
  // Its extra nodes changed after its geometry was computed: the next
  // geometry task computes its in-plane derivatives cdq again and keeps
  // its stresses.
  bool cdq_due = false;
  std::unique_ptr<ele26> next;

  ele26() = default;
  ele26(const ele26&) = delete;
  ele26& operator=(const ele26&) = delete;
  ~ele26() { drop_chain(next); }
};

// One SPRISM set.
struct ele26_set {
  std::string sname;             // set name (significant characters, at most 30)
  int nelem = 0;                 // elements in the list
  int nnode = 0;                 // connectivity entries: 6, or 12 with QUAD
  int nreqs = 0;                 // thickness points requested for the stress history
  int narch = 0;                 // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                 // points through the thickness, at least 2
  bool gauss = false;            // every element's sampling-point geometry computed
  bool small = false;            // Green strains where possible
  bool lface = false;            // the extra nodes need no search (true without QUAD)
  int plstr = 0;                 // 0 after input, carried through restart
  double angdf = 0.0;            // ALPHA: in-plane angle of the material axes, degrees
  fmat<double, 2, 2> psg{};      // weights extrapolating the points isg to the bottom (column 1) and top faces
  fmat<int, 2, 2> isg{};         // the two thickness points of each extrapolation
  bool quad = false;             // QUAD: quadratic in-plane interpolation over the twelve-node patch
  int locax = 0;                 // LOCAL: global axis 1, 2 or 3 that orients the local in-plane axes
  double btscal = 0.0;           // factor on the critical time step
  std::unique_ptr<ele26> head;   // element list
  ele26* tail = nullptr;
  ivec ngrqs;                    // (nreqs) requested points, (label - 1) * ngaus + point
  std::vector<ele26*> pelems;    // the elements by list position, for the force loop (rebuilt when stale)
  nodal_slots<3> slots;          // the force loop's nodal forces of each element, gathered by node
  std::unique_ptr<ele26_set> next;

  ele26_set() = default;
  ele26_set(const ele26_set&) = delete;
  ele26_set& operator=(const ele26_set&) = delete;
  ~ele26_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele26_set> head;  // first SPRISM set
inline ele26_set* tail = nullptr;        // last SPRISM set

void reset();  // no SPRISM set (tests)

// ---- set list ----
// A search leaves the predecessor in anter (null for the first set) and the
// set in posic; a search that finds nothing leaves both null.
void ini_ele26(std::unique_ptr<ele26_set>& head, ele26_set*& tail);
void add_ele26(std::unique_ptr<ele26_set> new_, std::unique_ptr<ele26_set>& head, ele26_set*& tail);
// The set whose name equals name, both without trailing blanks.
void srch_ele26(const std::unique_ptr<ele26_set>& head, ele26_set*& anter, ele26_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter) and releases it with its elements; tail
// (the module's by default) stays on the last remaining set. posic and
// anter are null afterwards.
void del_ele26(std::unique_ptr<ele26_set>& head, ele26_set*& anter, ele26_set*& posic, ele26_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele26e(std::unique_ptr<ele26>& head, ele26*& tail);
void new_ele26e(std::unique_ptr<ele26>& elm);  // one element with the defaults, its arrays unallocated
void add_ele26e(std::unique_ptr<ele26> new_, std::unique_ptr<ele26>& head, ele26*& tail);
void srch_ele26e(const std::unique_ptr<ele26>& head, ele26*& anter, ele26*& posic, int kelem, bool& found);
// Unlinks and releases posic; posic then names the element that followed it.
void del_ele26e(std::unique_ptr<ele26>& head, ele26*& tail, ele26* anter, ele26*& posic);
// Unlinks posic without releasing it: the element is handed back, posic is
// null and tail moves back when posic was last.
std::unique_ptr<ele26> cut_ele26e(std::unique_ptr<ele26>& head, ele26*& tail, ele26* anter, ele26*& posic);

// ---- set operations ----
// indic non-zero: the set's name and counts into the caller's variables;
// indic zero: the caller's values into the set (name cut to 30).
void comm26(int indic, int& nnode, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele26_set& elset,
            int& ngaus, bool& quad);
// An element's connectivity of nnode entries (all 0) and its in-plane
// derivatives in the shape that nnode gives, zero.
void size26e(ele26& e, int nnode);
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd26(int& nelem, std::unique_ptr<ele26>& heade, ele26*& taile, int iwrit, int ngaus, int nnode);
// NEW, NSTRA1, NSTRA2: a twelve-node set whose extra nodes are due (lside
// false) gets them from toar26; then each own node whose first code is 1
// (taken by no element yet) gets its three translation codes 0. Returns
// whether an element with geometry got other extra nodes (toar26).
bool acvd26(imat& ifpre, ele26* heade, bool& lside, int nelem, int nnode);
// The face-neighbour search of the first nelem elements: entries 7 to 12
// are cleared, and the two elements of every side face the set shares put
// the neighbour's vertices opposite it into entries 6 + side (on their own
// bottom side) and 9 + side (on their top side); lface becomes true. A side
// face of three or more elements stops the run. An element with geometry
// whose extra nodes changed gets cdq_due; returns whether one did.
bool toar26(bool& lface, int nelem, ele26* heade);

// ---- reference geometry (GAUSSC) ----
// Natural coordinates (xi, eta, zeta): vertex 1 at (0, 0), 2 at (1, 0), 3
// at (0, 1) of each triangle, the bottom face at zeta = -1, the top face at
// +1. The mid-side point j is the middle of side j: (1/2, 1/2), (0, 1/2),
// (1/2, 0). Coordinates x(3, 12) of an element: its six nodes, then with
// QUAD the bottom (7 to 9) and top (10 to 12) extra node across each side,
// zero columns on a free side.
using coords26 = fmat<double, 3, 12>;
// The prism derivatives d N_n / d (xi, eta, zeta) at the centroid of the
// triangle at zeta = -1, 0, +1 (third index).
using centre26 = fmat3<double, 6, 3, 3>;
// Whether side j (1 to 3) has a neighbour (QUAD).
using sides26 = std::array<bool, 3>;

// The geometry of the elements of a list that lack it (gauss false) from
// the initial coordinates coord: the local system at the angle
// angdf + angle, the sampling-point data (jacob26) and zero stresses; an
// element with its geometry whose extra nodes changed (cdq_due) gets its
// in-plane derivatives again and keeps its stresses. The list goes on after
// a rejected element (istop 1). isg, psg from the thickness rule of ngaus
// points.
void gaus26(ele26* heade, const rmat& coord, int& istop, double angdf, int locax, int nnode, bool quad,
            fmat<int, 2, 2>& isg, fmat<double, 2, 2>& psg, int ngaus);
// The element local system lb (columns t1, t2, t3): t3 the unit normal of
// the mid-surface through the middles m1, m2, m3 of the vertical edges,
// (m3 - m2) x (m1 - m3); the in-plane axes by the LOCAL axis locax and
// turned by ang (radians), by the rules of the hexahedra.
void lcsy26(fmat<double, 3, 3>& lb, const coords26& x, int locax, double ang);
// The sampling-point data of one element (label ielem): the in-plane
// derivatives cdq, the derivatives nfdas along the face normals at the
// mid-side points, the inverse in-plane Jacobians jacin at the face
// centroids, the volume factors dvol and the normal derivatives cds at the
// centre. A zero or negative Jacobian, a face of no area (linear form) or
// of a singular in-plane Jacobian (quadratic form) writes the zero-volume
// report of jacob26, sets istop to 1 and returns at once.
void jacob26(const centre26& deriv, fvec<double, 6>& cds, fvec<double, 3>& dvol, const coords26& x, int ielem,
             int& istop, farray<double, 4>& cdq, const fmat<double, 3, 3>& lb, const sides26& sides,
             fmat3<double, 6, 3, 2>& nfdas, fmat3<double, 2, 2, 2>& jacin, bool quad);
// The in-plane derivatives alone (the first stage of jacob26): cdq(k, a, p,
// f) along the axis a of the face-point system of node k at point p of face
// f; false for a degenerate face, cdq then incomplete.
bool cdq26(farray<double, 4>& cdq, const coords26& x, const fmat<double, 3, 3>& lb, const sides26& sides, bool quad);

// ---- internal forces (RESVPL) ----
// Adds the internal forces of the elements of elset at the current
// coordinates npo_db::coora into rows 1 to 3 of npo_db::resid (the own
// nodes and, with QUAD, the extra nodes of the sides with a neighbour), and
// updates their stresses (stint), enhanced parameters (alpha) and, under
// gvar_db::updiv after a plastic correction, internal variables (gausv).
// ttime is the time of the deactivation of plasticity.
//
// The in-plane metric of each face from its linear triangle, or with QUAD
// averaged over the three mid-side points of its quadratic patch; the
// transverse shears assumed from the tangential shears at the mid-side
// points; one thickness vector at the centre whose metric alpha scales by
// exp(2 alpha zeta); all interpolated linearly between the faces to the
// ngaus points. One Newton step of alpha per call (a tangent that is not
// positive leaves it); the forces use the old alpha.
//
// Thread t of T takes the list positions t chunk + 1 to (t + 1) chunk,
// chunk = ceil(nelem / T); each element writes its nodal forces into its
// own slots, gathered by the nodes in element order after the loop: the
// same bits on any thread count. A failure (a point turned inside out, a
// failed logarithmic strain or return mapping) abandons its element and
// every later one in loop order, one distortion report (of the first)
// reaches the run log, and ierr is 1 on return; ierr = 1 on entry computes
// nothing.
void resv26(ele26_set& elset, int& ierr, double ttime);

// The assumed transverse-shear rows of face ii: gas(3, 3) the side vectors
// and tas(3, 3) the thickness vectors at its mid-side points, nfdas(6, 3)
// the face's normal derivatives, ji(2, 2) its inverse in-plane Jacobian;
// bs(3, 6, 2) the rows of the shears 13 and 23 by node.
void bsma26(const fmat<double, 3, 3>& gas, const fmat<double, 3, 3>& tas, const double* nfdas,
            fmat3<double, 3, 6, 2>& bs, const double* ji, int ii);
// The in-plane rows of both faces, bb(:, k, s, f) for patch node k of face
// f and the metric C11/2, C22/2, C12 (s 1 to 3) from the tangent vectors
// t(:, a, p, f) and the derivatives cd; with QUAD the mean of the three
// mid-side points, patch nodes 4 to 6 the extra nodes of the face.
void bmat26q(const farray<double, 4>& cd, fmat4<double, 3, 6, 3, 2>& bb, const fmat4<double, 3, 2, 3, 2>& t,
             bool quad);

// ---- critical increment and masses (INCDLT, LUMASS, SLUMAS) ----
// Only the six own nodes of an element take part. Under selective mass
// scaling (sms) every squared edge shorter than thl^2 counts divided by
// alp.
// Lowers deltc to the stable increment of the first nelem elements at the
// coordinates coord, times btscal: the time a wave needs to cross the
// shortest edge (materials of types 1 and 6) or each of the nine edges in
// its own direction (an elasticity matrix).
void delt26(int nelem, const ele26* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl);
// Adds the lumped masses to rows 1 to 3 of ymass and the set's mass to
// sumat: two points through the thickness, each node its share (1 -/+
// zeta)/6 of a point's mass. Nothing is listed.
void luma26(const ele26* heade, rmat& ymass, double& sumat);
// Adds the fictitious masses of the pseudo-static stage: the volume shares
// times F / dt^2, F = (1 / (dtscal btscal))^2, dt the element's stable
// increment (as delt26 finds it) with a unit density.
void slum26(int nelem, const ele26* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl);

// ---- stress update at a thickness point ----
// The constants a thread keeps for the section of its elements, and one
// point's metric M = (C11, C22, C33, C12, C13, C23) in the element local
// system turned into its stress, as for the hexahedra
// (ssolag/solid_shell_stress.h); the prism has no stabilisation, and while
// plasticity is active every type-1 point divides its thickness tangent by
// C33^2 and raises gvar_db::newiv, whether it yields or not.
using consts26 = solid_shell::ss_section;
using point26 = solid_shell::ss_point;
// The constants of the section at position matno of mat_dba::psecs at the
// time ttime (the return mapping runs while ttime < DEATHT). A thread loads
// them again only when matno changes from one element to the next.
void stress_constants26(consts26& c, int matno, double ttime);
// The stress of one point (small: Green strains where the material allows)
// with the internal variables varin(nvar) of the point, advanced by a
// plastic correction. p.sig is the stress the element keeps, p.s its
// second Piola-Kirchhoff stress, p.measure the strain measure (2 Green, 1
// or 0 the flag of lgst18), p.d33 the thickness tangent. False, with
// ierr = 1, when the logarithmic strain or the return mapping failed.
bool stress_point26(const consts26& c, bool small, double* varin, point26& p, int& ierr);

// ---- set services ----
// SURFAC, BOUNDA: the boundary faces of the first nelem elements (own nodes
// only), as segments of the scratch surface surf_db::surfa, in element
// order and, within an element, in face-table order.
void surf26(const ele26* heade, int nelem);
// NODSET: meshmo_db::nodset the labels of the own nodes of the first nelem
// elements, ascending by internal number; numpo their count.
void nods26(int nelem, const ele26* heade, const ivec& label);
// SLNODS: lnods becomes a 6 x nelem table (kept when it has that shape)
// whose column i holds the own nodes of the i-th element.
void slno26(int nelem, int nnode, const ele26* heade, imat& lnods);
// SECDAT: the distinct section positions of the set, in order of first
// use, from secs(1) on; the caller's entries after the last one stay, and
// secs grows when too short.
void secd26(const ele26* heade, int nelem, ivec& secs);
// UPDLON: every own node number n becomes chnode(oldlb(n)); an element that
// lost a node is removed, and nelem counts the elements kept. After a
// removal lface drops (the next NEW searches the neighbours again) and the
// extra nodes are left for that search; otherwise the nonzero extra nodes
// of a twelve-node set are translated too.
void updl26(ele26_set& elset, const ivec& oldlb);

// ---- files (ssolag/solid_shell_records.h) ----
// WRTPOS: the set's mesh block on unit 17 (kind 4, the six own nodes) and,
// with requests, its history file opened on the next history unit (narch)
// with its header; a request naming no element of the set stops the run.
void mase26(ele26_set& elset);
// OUTDYN: with b1 the history block of the requests on unit narch, with b2
// the two face records of every element on unit 16 (with iwrit 1 also the
// listing of the points).
void outd26(const ele26_set& elset, bool b1, bool b2, int iwrit, double ttime);
// DUMPIN: the set's restart section on unit 50, the extra nodes and the
// in-plane derivatives of a QUAD set included.
void dump26(const ele26_set& elset);
// RESTAR: the elements and requests of a set whose set record is read,
// from unit 51.
void rest26(ele26_set& elset);
// EXPORT: binary records on unit 46 (ascii false) or cards on unit 10;
// itask 1 the internal variables. Only the six own nodes are written.
void expo26(const ele26_set& elset, bool ascii, int itask);
// IMPORT: nelem elements from gvar_db::fimpo into the set's list (extra
// nodes 0 until the next neighbour search), or over its elements when
// gvar_db::overw is set.
void impo26(ele26_set& elset, int nelem);

// ---- the description of this family (ssolag/solid_shell_sets.h) ----
struct family {
  using set = ele26_set;
  using elem = ele26;
  static std::unique_ptr<ele26_set>& sets() { return head; }
  static ele26_set*& last() { return tail; }
  static constexpr int type = 26;                                // entry of esets_db::nelms
  static constexpr std::string_view type_name = "SPRISM";        // in the messages
  static constexpr std::string_view input_name = "INPD26";
  static constexpr std::string_view cards_name = "ELMD26";
  static constexpr std::string_view activation_name = "ACVD26";
  static constexpr std::string_view card_family = "SPRISM";      // in the section and material stops
  static constexpr int own_nodes = 6;                            // nodes of an element card
  static constexpr int angle_at = 9;                             // card position of the angle
  static constexpr int card_numbers = lispa0::maxpos;            // numbers after the angle are ignored
  static int nnode(const ele26_set& set) { return set.nnode; }
  static std::unique_ptr<ele26> new_element(int nnode);
  // QUAD after NGAUS: twelve nodes an element, the neighbours still to find.
  static void after_ngaus(ele26_set& set);
  static void more_options(ele26_set&) {}
  // New elements of a twelve-node set need the neighbour search again.
  static void appended(ele26_set& set);
  // The base material of a section, when it has one: types 1, 5 and 6
  // that the stress update takes; else a laminate it takes.
  static void check_material(const mat_dba::section& sec);
  static void check_layers(const mat_dba::section& sec);
  static void read_restart(ele26_set& set);
  static void read_import(fio::record_in& r, ele26_set& set);
  [[noreturn]] static void no_set_to_overwrite();
  static void read_elements(ele26_set& set) { rest26(set); }
  static constexpr unsigned import_header_bytes = 32;  // nelem, nnode, ngaus, angdf, small, quad, locax
  static void import_elements(ele26_set& set, int nelem) { impo26(set, nelem); }
  // The members of the files (ssolag/solid_shell_records.h).
  static constexpr int post_kind = 4;
  static constexpr bool mesh_positions = true;
  static constexpr bool list_faces = false;
  static constexpr bool echo_history_head = false;
  static void dump_set(fio::record& r, const ele26_set& set);
  static void geometry_records(fio::record& r, const ele26& e);
  static void read_geometry(ele26& e, std::string_view who, std::string_view at);
  static void export_header(fio::record& r, const ele26_set& set, int nelem);
  static std::string cards_third_line(const ele26_set& set);
};

}  // namespace vosk::ele26_db

namespace vosk {

// Set input of the SPRISM type: "INPUT", "RESTAR" or "IMPORT".
void inpd26(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
