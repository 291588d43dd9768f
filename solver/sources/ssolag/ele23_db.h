// The SSOLAG element family (element type 23): the eight-node solid-shell
// hexahedron. Its through-thickness direction runs from the face of nodes
// 1 to 4 (face 1, the bottom) to the face of nodes 5 to 8 (face 2, the top),
// node i + 4 above node i; it is integrated at ngaus points through the
// thickness, with assumed in-plane and transverse-shear strains sampled at
// the mid-side points of its two faces and an enhanced thickness strain.
//
// The module owns every SSOLAG set (ele23_set) in one linked list (head,
// tail), and each set its elements (ele23) in another, in card order.
//
// Storage. Everything an element carries lives inside its record with a
// fixed size, the stresses with room for maxgp thickness points (the first
// ngaus in use, laid out as a 6 x ngaus array), so the force loop reads one
// record after the other and never allocates; only the internal variables
// (gausv) are a growable array, absent until the element first yields.
// A set whose NGAUS is above maxgp can be read but gets no geometry: the
// Gauss-Legendre table holds at most maxgp points and stops the run.
//
// The thermal twin TSSOLA shares the input, the list operations, the set
// services and the geometry written for this family (solid_shell_sets.h,
// solid_shell_geometry.h), its differences given as the members of a family
// description.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::fio {
class record;
class record_in;
}

namespace vosk::ele23_db {

// Thickness points an element holds room for: the largest rule of gaussq.
inline constexpr int maxgp = 7;

// One solid-shell hexahedron. Stresses are ordered 11, 22, 33, 12, 13, 23 in
// the element's local system.
struct ele23 {
  int numel = 0;                       // label
  int matno = 0;                       // position of the section in mat_dba::psecs
  fvec<int, 8> lnods{};                // internal node numbers, in card order
  double angle = 0.0;                  // in-plane angle of the local axes, degrees (added to the set's ALPHA)
  fvec<double, 3> dvol{};              // Jacobian determinants at the bottom-face centre, the centre, the top-face centre
  fvec<double, 8> cartd{};             // derivative of each shape function along the element normal at the centre
  fmat4<double, 4, 2, 4, 2> cdq{};     // (face node, in-plane axis, mid-side point, face) in-plane derivatives
  fmat3<double, 8, 4, 2> nfdas{};      // (node, mid-side point, face) derivatives along the face normal
  fmat<double, 4, 2> area{};           // (mid-side point, face) area weights, summing to 1 per face
  fmat3<double, 2, 2, 2> jacin{};      // (2, 2, face) in-plane inverse Jacobians at the face centres
  double alpha = 0.0;                  // enhanced thickness-strain parameter
  fvec<double, 2> ehb{};               // kept as created; no operation uses it
  fvec<double, 2> fac{{1.0, 1.0}};     // kept as created; no operation uses it
  fmat<double, 6, maxgp> stint{};      // (6, ngaus) stresses at the thickness points
  rmat gausv;                          // (variables, ngaus) internal variables, absent until the element yields
  bool gauss = false;                  // its sampling-point geometry has been computed
  std::unique_ptr<ele23> next;

  ele23() = default;
  ele23(const ele23&) = delete;
  ele23& operator=(const ele23&) = delete;
  ~ele23() { drop_chain(next); }
};

// One SSOLAG set.
struct ele23_set {
  std::string sname;               // set name (significant characters, at most 30)
  int nelem = 0;                   // elements in the list
  int nreqs = 0;                   // thickness points requested for the stress history
  int narch = 0;                   // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                   // points through the thickness, at least 2
  bool gauss = false;              // every element's sampling-point geometry computed
  bool small = false;              // Green strains where possible
  int plstr = 0;                   // 0 after input, carried through restart
  double angdf = 0.0;              // ALPHA: in-plane angle of the material axes, degrees
  fvec<double, 3> beta{};          // stabilisation factors
  fmat<double, 2, 2> psg{};        // weights extrapolating the points isg to face 1 (column 1) and face 2
  fmat<int, 2, 2> isg{};           // the two thickness points of each extrapolation
  int locax = 0;                   // LOCAL: global axis 1, 2 or 3 that orients the local in-plane axes
  double btscal = 0.0;             // factor on the critical time step
  std::unique_ptr<ele23> head;     // element list
  ele23* tail = nullptr;
  ivec ngrqs;                      // (nreqs) requested points, (label - 1) * ngaus + point
  double initialminthickness = std::numeric_limits<double>::max();  // not computed by this family
  bool iscomputedinitialminthickness = false;
  std::vector<ele23*> pelems;      // the elements by list position, for the force loop (rebuilt when stale)
  nodal_slots<3> slots;            // the force loop's nodal forces of each element, gathered by node
  std::unique_ptr<ele23_set> next;

  ele23_set() = default;
  ele23_set(const ele23_set&) = delete;
  ele23_set& operator=(const ele23_set&) = delete;
  ~ele23_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele23_set> head;  // first SSOLAG set
inline ele23_set* tail = nullptr;        // last SSOLAG set

void reset();  // no SSOLAG set (tests)

// ---- set list ----
// A search leaves the predecessor in anter (null for the first set) and the
// set in posic; a search that finds nothing leaves both null.
void ini_ele23(std::unique_ptr<ele23_set>& head, ele23_set*& tail);
void add_ele23(std::unique_ptr<ele23_set> new_, std::unique_ptr<ele23_set>& head, ele23_set*& tail);
// The set whose name equals name, both without trailing blanks.
void srch_ele23(const std::unique_ptr<ele23_set>& head, ele23_set*& anter, ele23_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter) and releases it with its elements; tail
// (the module's by default) stays on the last remaining set. posic and
// anter are null afterwards.
void del_ele23(std::unique_ptr<ele23_set>& head, ele23_set*& anter, ele23_set*& posic, ele23_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele23e(std::unique_ptr<ele23>& head, ele23*& tail);
void new_ele23e(std::unique_ptr<ele23>& elm);  // one element with the defaults
void add_ele23e(std::unique_ptr<ele23> new_, std::unique_ptr<ele23>& head, ele23*& tail);
void srch_ele23e(const std::unique_ptr<ele23>& head, ele23*& anter, ele23*& posic, int kelem, bool& found);
// Unlinks and releases posic; posic then names the element that followed it.
void del_ele23e(std::unique_ptr<ele23>& head, ele23*& tail, ele23* anter, ele23*& posic);
// Unlinks posic without releasing it: the element is handed back, posic is
// null and tail moves back when posic was last.
std::unique_ptr<ele23> cut_ele23e(std::unique_ptr<ele23>& head, ele23*& tail, ele23* anter, ele23*& posic);

// ---- set operations ----
// indic non-zero: the set's name, counts and ngaus into the caller's
// variables; indic zero: the caller's values into the set (name cut to 30).
void comm23(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele23_set& elset, int& ngaus);
// NEW, NSTRA1, NSTRA2: a node whose first code is 1 (taken by no element
// yet) gets its three translation codes 0; any other node stays.
void acvd23(imat& ifpre, const ele23* heade);
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd23(int& nelem, std::unique_ptr<ele23>& heade, ele23*& taile, int iwrit, int ngaus);

// ---- reference geometry (from the initial coordinates, once per element) ----
// GAUSSC: isg and psg of the thickness rule (for NGAUS other than 2 also on
// the debug file), then, for every element of the list that lacks its
// geometry: its coordinates from coord, its local system (lcsy23) at the
// angle angdf + angle, its sampling-point geometry (jacob23) and zero
// stresses. A rejected element sets istop to 1 and the list goes on.
void gaus23(ele23* heade, const rmat& coord, int& istop, double angdf, int locax, fmat<int, 2, 2>& isg,
            fmat<double, 2, 2>& psg, int ngaus);
// The local axes t1, t2, t3 (columns of lb) of the element of coordinates
// x(3, 8): t3 the mid-surface normal, t2 along the projection of the axis
// locax (t3 x e_y for axis 1, t3 x e_x for axes 2 and 3 when the normal
// lies along the axis), turned by ang (radians) about t3.
void lcsy23(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang);
// The sampling-point geometry of one element (cds the member cartd); a
// zero or negative Jacobian writes the report of jacob23 on the screen and
// the listing and sets istop to 1.
void jacob23(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem, int& istop,
             fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas, const fmat<double, 3, 3>& lb,
             fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area);

// ---- the explicit step ----
// RESVPL: the internal forces of the set at npo_db::coora added into
// npo_db::resid, its elements' stresses, enhanced parameters and internal
// variables updated (solid_shell_forces.h); ierr = 1 on a failure.
void resv23(ele23_set& elset, int& ierr, double ttime);
// INCDLT: deltc lowered to the stable increment of the first nelem
// elements at the coordinates coord, times btscal: the time a wave takes to
// cross the shortest edge (isotropic materials) or each edge in its own
// direction (an elasticity matrix). Under selective mass scaling (sms) the
// squared edges shorter than thl count divided by alp.
void delt23(int nelem, const ele23* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl);
// LUMASS: the lumped masses of the elements added to rows 1 to 3 of ymass,
// the set's total written to the listing and added to sumat.
void luma23(const ele23* heade, rmat& ymass, double& sumat);
// SLUMAS: the fictitious masses of the pseudo-static stage added to rows 1
// to 3 of ymass: each element the density at which its stable increment
// (as delt23 finds it) is 1/(dtscal btscal); sms, alp, thl as in delt23.
void slum23(int nelem, const ele23* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl);

// ---- set services ----
// SURFAC, BOUNDA: the boundary faces of the first nelem elements, as
// segments of the scratch surface surf_db::surfa (made when there is none),
// in element order and, within an element, in face-table order; the
// surface gets the set's initialminthickness.
void surf23(const ele23* heade, int nelem, double initialminthickness);
// NODSET: meshmo_db::nodset the labels of the nodes of the first nelem
// elements (nnode each), ascending by internal number; numpo their count.
void nods23(int nelem, int nnode, const ele23* heade, const ivec& label);
// SLNODS: lnods becomes an 8 x nelem table (kept when it has that shape)
// whose column i holds the nodes of the i-th element.
void slno23(int nelem, const ele23* heade, imat& lnods);
// SECDAT: the distinct section positions of the set, in order of first
// use, from secs(1) on; the caller's entries after the last one stay, and
// secs grows when too short.
void secd23(const ele23* heade, int nelem, ivec& secs);
// UPDLON: every node number n becomes chnode(oldlb(n)); an element that
// lost a node is removed, and nelem counts the elements kept.
void updl23(ele23_set& elset, const ivec& oldlb);

// ---- files (solid_shell_records.h) ----
// WRTPOS: the set's mesh block on unit 17 and, with requests, its history
// file opened on the next history unit (narch) with its header; a request
// naming no element of the set stops the run.
void mase23(ele23_set& elset);
// OUTDYN: with b1 the history block of the requests on unit narch, with b2
// the two face records of every element on unit 16 (with iwrit 1 also the
// listing of the points and faces).
void outd23(const ele23_set& elset, bool b1, bool b2, int iwrit, double ttime);
// DUMPIN: the set's restart section on unit 50.
void dump23(const ele23_set& elset);
// RESTAR: the elements and requests of a set whose set records are read,
// from unit 51.
void rest23(ele23_set& elset);
// EXPORT: binary records on unit 46 (ascii false) or cards on unit 10;
// itask 1 the internal variables.
void expo23(const ele23_set& elset, bool ascii, int itask);
// IMPORT: nelem elements from gvar_db::fimpo into the set's list, or over
// its elements when gvar_db::overw is set.
void impo23(ele23_set& elset, int nelem);

// ---- the twin description of this family (solid_shell_sets.h, solid_shell_dispatch.h) ----
struct family {
  using set = ele23_set;
  using elem = ele23;
  static std::unique_ptr<ele23_set>& sets() { return head; }
  static ele23_set*& last() { return tail; }
  static constexpr int type = 23;                                // entry of esets_db::nelms
  static constexpr std::string_view type_name = "SSOLAG";        // in the messages
  static constexpr std::string_view input_name = "INPD23";
  static constexpr std::string_view cards_name = "ELMD23";
  static constexpr std::string_view activation_name = "ACVD23";
  static constexpr std::string_view card_family = "SOLIDS";      // in the section and material stops
  static constexpr int own_nodes = 8;                            // nodes of an element card
  static constexpr int angle_at = 11;                            // card position of the angle
  static constexpr int card_numbers = 11;                        // label, section, 8 nodes, angle
  static int nnode(const ele23_set&) { return 8; }
  static std::unique_ptr<ele23> new_element(int nnode);
  static void after_ngaus(ele23_set&) {}
  // BETA after SMALL.
  static void more_options(ele23_set& set);
  static void appended(ele23_set&) {}
  // The base material of a section, when it has one: types 1, 5 (with its
  // 3-D matrix) and 6, a type 1 without kinematic hardening or with the
  // linear or saturated law; the layers of a laminate with internal
  // variables, of type 5.
  static void check_material(const mat_dba::section& sec);
  static void check_layers(const mat_dba::section& sec);
  static void read_restart(ele23_set& set);
  static void read_import(fio::record_in& r, ele23_set& set);
  [[noreturn]] static void no_set_to_overwrite();
  static void read_elements(ele23_set& set) { rest23(set); }
  static constexpr unsigned import_header_bytes = 48;  // nelem, ngaus, angdf, small, locax, beta
  static void import_elements(ele23_set& set, int nelem) { impo23(set, nelem); }
  // The members of the files (solid_shell_records.h).
  static constexpr int post_kind = 23;
  static constexpr bool mesh_positions = false;
  static constexpr bool list_faces = true;
  static constexpr bool echo_history_head = true;
  static void dump_set(fio::record& r, const ele23_set& set);
  static void geometry_records(fio::record& r, const ele23& e);
  static void read_geometry(ele23& e, std::string_view who, std::string_view at);
  static void export_header(fio::record& r, const ele23_set& set, int nelem);
  static std::string cards_third_line(const ele23_set& set);
  // The dispatcher's members (solid_shell_dispatch.h).
  static constexpr std::string_view dispatcher_name = "ELEM23";
  static constexpr std::string_view table_name = "SSOLAG";
  static constexpr bool thermal = false;
  static void geometry(ele23_set& set, int& istop);
  static void activate(ele23_set& set);
  static void surface(ele23_set& set);
  static void nodes(ele23_set& set);
  static void connectivity(ele23_set& set, imat& lnods);
  static void sections(ele23_set& set, ivec& secs);
  static void relabel(ele23_set& set);
  static void forces(ele23_set& set, int& istop, double ttime);
  static void step(ele23_set& set, double& dtime);
  static void masses(ele23_set& set);
  static void pseudo_masses(ele23_set& set);
  static void write_mesh(ele23_set& set) { mase23(set); }
  static void write_output(const ele23_set& set, bool b1, bool b2, int iwrit, double ttime) {
    outd23(set, b1, b2, iwrit, ttime);
  }
  static void dump(const ele23_set& set) { dump23(set); }
  static void export_elements(const ele23_set& set, bool ascii, int itask) { expo23(set, ascii, itask); }
};

}  // namespace vosk::ele23_db

namespace vosk {

// Set input of the SSOLAG type: "INPUT", "RESTAR" or "IMPORT".
void inpd23(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
