// SHELT element sets (element type 7): triangular shells whose nodes carry
// three translations and two rotations about the first two axes of their
// nodal systems. Two formulations, chosen per set by its integration rule:
//  - ngaus 3: six nodes (vertices 1-3, mid-sides of 1-2, 2-3, 3-1), three
//    points at the side midpoints, transverse shear assumed from eight
//    covariant values at six tying points on the sides (ngamm 8);
//  - ngaus 1: three vertices with translations only and three mid-side
//    nodes with rotations only (node j+3 opposite vertex j), one point,
//    shear assumed at three points (ngamm 3); QUAD adds the vertex of each
//    neighbour across a side (entries 7 to 9).
//
// The module owns every SHELT set (ele07_set) in one linked list in order
// of creation, each set its elements (ele07) in another. The kernels of
// the six-node formulation are pure: they read the module tables and write
// their output arguments only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rotation_free_sets.h"
#include "shelq/shell_force_loop.h"

namespace vosk {
struct shell_section;
}
namespace vosk::mat_dba {
struct section;
}

namespace vosk::ele07_db {

// One triangle.
struct ele07 {
  int numel = 0;    // label
  int matno = 0;    // position of the section in mat_dba::psecs
  ivec lnods;       // (nnode) internal node numbers
  double angle = 0.0;  // first material direction from the card, degrees
  rvec dvolu;       // (ngaus) area weight of each point
  rarr3 cartd;      // (nnode, 2, 3) six-node, (3, 2, ngaus) otherwise
  rarr3 cd;         // (4, 2, 3) QUAD only
  rarr3 jacin;      // (2, 2, ngaus) inverse Jacobian in the local frame
  rmat stra0;       // (6, ngaus) reference metric and curvatures
  rvec gamm0;       // (ngamm) reference shear strains
  rmat strsg;       // (8, ngaus) generalised stresses N, M, Q
  rvec qbar;        // (ngamm) forces conjugate to the assumed shear values
  rmat ambda;       // (2, ngaus) director-normal cosine, thickness ratio
  rvec beta;        // (9) stype > 1 only: forces of the assumed membrane samples
  rmat ehist;       // (5, ngaus) plastic sections only
  rmat strap;       // (6 x layers, ngaus) layered, (8, ngaus) resultant; plastic only
  rarr3 stres;      // (5, layers, ngaus) plastic layered only
  std::unique_ptr<ele07> next;

  ele07() = default;
  ele07(const ele07&) = delete;
  ele07& operator=(const ele07&) = delete;
  ~ele07() { drop_chain(next); }
};

// One SHELT set.
struct ele07_set {
  std::string sname;  // set name (significant characters, at most 30)
  int nelem = 0;
  int nnode = 6;      // 6, or 9 with QUAD
  int stype = 0;      // formulation type
  int nreqs = 0;      // requested history points
  int ngaus = 3;      // 3 six-node, 1 three-shear-point
  int ngamm = 8;      // assumed shear values: 8 or 3
  int narch = 0;      // history unit
  rmat posgp;         // (2, 3) six-node only
  rvec weigp;         // (3) six-node only
  rmat shape;         // (nnode, 3) six-node only
  rarr3 ap1;          // (2, ngamm, ngaus) shear interpolation of each point
  bool lside = false; // QUAD neighbour entries built
  bool gauss = false; // initial geometry computed
  int plstr = 0;
  int locax = 3;      // global axis of the local in-plane frame
  double angdf = 0.0; // default material angle, degrees
  double stabq = 1.0; // shear stabilisation (ngaus 1 only)
  std::unique_ptr<ele07> head;
  ele07* tail = nullptr;
  ivec ngrqs;         // (nreqs) requested point codes
  // The element of each request, found at WRTPOS; empty when the element
  // list has changed since (renumbering), and found again at OUTDYN.
  std::vector<const ele07*> reqel;
  bool logst = false; // not used by this family (the list pattern copies it)
  std::unique_ptr<ele07_set> next;
  // The force loop's elements in list order (taken again at every call)
  // and its slots; neither is dumped.
  std::vector<ele07*> pelems;
  shell_force_slots forces;

  ele07_set() = default;
  ele07_set(const ele07_set&) = delete;
  ele07_set& operator=(const ele07_set&) = delete;
  ~ele07_set() { drop_chain(next); }
};

using lists = rf_set_list<ele07_set, ele07>;

// ---- module state ----
inline std::unique_ptr<ele07_set> head;  // first SHELT set
inline ele07_set* tail = nullptr;        // last SHELT set

// Tables of the six-node triangle (filled by fill_tables at every call of
// the set input): dn(:,:,1) the natural derivatives at the centroid,
// dn(:,:,2..4) at vertices 1, 2, 3; nfass(:,k) and nfdas(:,:,k) the shape
// functions and their derivatives at the six shear tying points.
inline fmat3<double, 6, 2, 4> dn{};
inline fmat<double, 6, 6> nfass{};
inline fmat3<double, 6, 2, 6> nfdas{};

// index(l, k): natural direction l (1 xi, 2 eta) carries a shear value at
// tying point k; eight entries are true, numbered k by k, xi before eta.
inline constexpr bool index(int l, int k) {
  constexpr bool t[6][2] = {{true, false}, {true, false}, {true, true}, {true, true}, {false, true}, {false, true}};
  return t[k - 1][l - 1];
}

void reset();  // no SHELT set (tests)

// The tying points, two on each side at its Gauss-Legendre positions:
// (a,0), (b,0), (b,a), (a,b), (0,b), (0,a).
void tying_point(int k, double& xi, double& eta);
void fill_tables();

// ---- list operations (they do not change nelem: the callers count) ----
inline void ini_ele07(std::unique_ptr<ele07_set>& h, ele07_set*& t) {
  h.reset();
  t = nullptr;
}
inline void add_ele07(std::unique_ptr<ele07_set> s, std::unique_ptr<ele07_set>& h, ele07_set*& t) {
  lists::add(std::move(s), h, t);
}
inline bool srch_ele07(const std::unique_ptr<ele07_set>& h, ele07_set*& anter, ele07_set*& posic,
                       std::string_view name) {
  return lists::srch(h, anter, posic, name);
}
// Unlinks the set posic and releases it with its elements and arrays.
inline void del_ele07(std::unique_ptr<ele07_set>& h, ele07_set*& t, ele07_set*& anter, ele07_set*& posic) {
  lists::del(h, t, anter, posic).reset();
}
inline void ini_ele07e(std::unique_ptr<ele07>& h, ele07*& t) {
  drop_chain(h);
  t = nullptr;
}
inline void add_ele07e(std::unique_ptr<ele07> e, std::unique_ptr<ele07>& h, ele07*& t) {
  lists::add_e(std::move(e), h, t);
}
inline bool srch_ele07e(const std::unique_ptr<ele07>& h, ele07*& anter, ele07*& posic, int kelem) {
  return lists::srch_e(h, anter, posic, kelem);
}
inline void del_ele07e(std::unique_ptr<ele07>& h, ele07*& t, ele07* anter, ele07*& posic) {
  lists::del_e(h, t, anter, posic);
}
inline void cut_ele07e(std::unique_ptr<ele07>& h, ele07*& t, ele07* anter, ele07*& posic) {
  lists::cut_e(h, t, anter, posic);
}

// indic not 0: the set's values into the arguments; 0: the arguments into
// the set (the name cut to 30 characters).
void commv7(int indic, int& nelem, int& nreqs, int& narch, int& stype, int& ngaus, std::string& elsnam,
            int& nnode, ele07_set& elset);

// Distinct section positions of the set's elements in order of first use.
void secd07(const ele07* heade, int nelem, ivec& secs);

// Whether an element of a section of this kind and yield code keeps
// plastic arrays (kind at most 2 and a plastic material), and whether they
// are layered (kind 0).
inline bool plastic_section(int kind, int yield) { return kind <= 2 && yield > 1; }
inline bool layered_section(int kind) { return kind == 0; }

// The 2 x 8 matrix that interpolates the eight tying-point shear values to
// the point (r, s) of the six-node formulation.
void ap1tm7(double* ap1tr, double r, double s);

// ---- input ----
// The integration rule and tables of a set of its ngaus points: for the
// six-node formulation the side midpoints, their weights and shape
// functions and the shear interpolation of each point; for one point the
// constant shear interpolation of the three-shear-point formulation.
void rule07(ele07_set& set);
// The arrays of an element of a set of ngaus points, nnode node entries,
// ngamm shear values and formulation stype on a section of the given kind
// and layers; plast: the plastic arrays too (plastic_section), zero.
void alloc07(ele07& e, int ngaus, int nnode, int ngamm, int stype, int kind, int nlayr, bool plast);
void elmda7(int& nelem, int nnode, std::unique_ptr<ele07>& heade, ele07*& taile, int rtype, int iwrit, int ngaus,
            int ngamm);
void nodxy7(int nelem, const ele07* heade, rmat& coord, rmat& eule0, rmat& euler, int ngaus);

// The kind (secdef(3)), layers and plastic-array predicate of a section,
// as the element cards and the restart reader decide them.
void section_kind07(const mat_dba::section& sec, int& kind, int& nlayr, bool& plast);

// ---- restart ----
// DUMPIN: the set's records on unit 50.
void dump07(const ele07_set& elset);
// RESTAR: the set from unit 51 (the driver has read its first three
// records), appended to the SHELT set list.
void rest07_set(std::string_view elsnam);

// ---- export and import ----
// EXPORT: ascii the cards on unit 10 (itask 0 the set definition, else the
// Gauss values), else the binary records on unit 46 (with the history when
// itask is 1).
void expo07(const ele07_set& set, bool ascii, int itask);
// IMPORT: nelem element records from unit gvar_db::fimpo, after the set's
// own record: over the set's elements in list order (gvar_db::overw) or
// as new elements appended to it.
void impo07(ele07_set& set, int nelem);

// ---- set tasks ----
// NEW, NSTRA1, NSTRA2: the QUAD neighbours (once, lside), then the degrees
// of freedom of the nodes in ifpre and their nodal-system marks.
void acvdf7(imat& ifpre, ele07* heade, int ngaus, int nnode, bool& lside, int nelem);
// UPDLON: node numbers after a renumbering (oldlb the labels of the old
// numbers); an element with a node that is gone leaves the set.
void updlo7(ele07_set& set, const ivec& oldlb);
// INCDLT: deltc lowered to the critical step of every element.
void codel7(int nelem, double& deltc, const ele07* heade, const rmat& coord, int ngaus, double stabq = 1.0);
// LUMASS: translational and rotational lumped masses into emass, the
// set's mass added to sumat.
void lumas7(const ele07* heade, const rmat& coord, rmat& emass, double& sumat, int iwrit, int ngaus);
// SURFAC: the set's triangles as the segments of surf_db::surfa.
void surf07(const ele07* heade, int nelem, int ngaus);
// NODSET: the labels of the set's nodes into meshmo_db::nodset.
void nods07(int nelem, const ele07* heade, const ivec& label);

// WRTPOS: the mesh records of the set on unit 17 and, with requests, the
// history file (its unit in narch) with its header; reqel receives the
// element of every request, and a requested point of an element the set
// does not hold stops the run.
void masel7(int nreqs, int nelem, const ele07* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int ngaus, std::vector<const ele07*>& reqel);
// OUTDYN: with b1 the history records of the requested points (reqel
// found again when empty; an element gone since gives zeros), with b2 the
// result records on unit 16 (and the listing with iwrit 1).
void outdy7(bool b1, bool b2, int nreqs, const ele07* heade, int narch, int iwrit, const ivec& ngrqs, double ttime,
            int ngaus, std::vector<const ele07*>& reqel);

// ---- six-node kernels (fixed-size arguments, column-major, 1-based) ----
using xmat = fmat<double, 3, 6>;        // coordinates or directors of the six nodes
using lbmat = fmat3<double, 3, 2, 6>;   // first two nodal axes of each node
using cdmat = fmat3<double, 6, 2, 3>;   // Cartesian derivatives at the three points
using shmat = fmat<double, 6, 3>;       // shape functions at the three points
using dxmat = fmat3<double, 3, 2, 3>;   // tangents (or director derivatives) at the points
using bmat = fmat3<double, 5, 6, 9>;    // operator: dof r of node n, column j (up to 9)

// Kinematics at the points: unit interpolated director tt, tangents dx and
// derivatives dt of the unit director along the local axes.
void deriv6(int ngaus, const shmat& shape, const cdmat& cartd, const xmat& x, const xmat& t,
            fmat<double, 3, 3>& tt, dxmat& dx, dxmat& dt);

// Strain measures: stran rows 1-6 (metric, or the nine membrane samples of
// stype 2 and 3, and curvatures), dx, dt, tt and the eight shear values.
// dn points at slab 4 - stype of the module table dn.
void stran7(int stype, const cdmat& cartd, const double* dn, const xmat& x, const xmat& t,
            fmat<double, 8, 3>& stran, dxmat& dx, dxmat& dt, fvec<double, 8>& gamma, fmat<double, 3, 3>& tt,
            const shmat& shape, int ngaus, int nnode);
void asstr7(int nnass, const xmat& x, const xmat& t, fvec<double, 8>& gamma);
void intem7(double xita, double eta, int stype, double* e, const fmat<double, 8, 3>& stran);
void bmatx7(int stype, const double* cartd, const lbmat& lb, bmat& bmatx, const double* dx, const double* dt);
void bmmt27(int nnode, const xmat& x, bmat& b, const double* dn);
void bmmt37(int nnode, const xmat& x, bmat& b, const double* dn);
void bshem7(const xmat& x, const xmat& t, const lbmat& lb, fmat3<double, 5, 6, 8>& bs);

// ---- internal forces ----
using bmsmat = fmat<double, 5, 6>;      // forces 1-3 and moments 4-5 of each node

// The work arrays of the element routine, on the stack of the set's call.
struct intrf7_work {
  cdmat cartd{};
  fmat<double, 8, 3> auxil{};  // generalised strains of the points
  fmat<double, 3, 3> tgp{};    // unit director at the points
  dxmat dx{}, dt{};
  fvec<double, 8> gamma{};
  bmat bmatx{}, gmatx{};       // point operator; assumed membrane operator
  fmat3<double, 5, 6, 8> bsmtx{};
  bmsmat bmsig{};              // the element's nodal forces and moments
};

// RESVPL of a six-node set: the forces of every element into resid (rows
// 1-3 global forces, 4-5 the moments about each node's first two axes);
// with top or bottom each element's current thickness along each node's
// director into coort or coorb, ifact counting two a node. In parallel
// over the elements, the same bits on any thread count.
void resvp7(ele07_set& set, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom, bool top,
            rmat& coorb, rmat& coort, ivec& ifact);
// One six-node element: x, t, lb its current coordinates, directors and
// nodal axes; w.bmsig (zero on entry) receives its forces; thick the
// section's thickness in, the current one out. A point whose director
// lies in the surface is reported and sets istop = 1.
void intrf7(int stype, const shmat& shape, const rmat& posgp, const rarr3& ap1, const shell_section& s,
            const xmat& x, const xmat& t, const lbmat& lb, ele07& e, intrf7_work& w, fvec<double, 8>& energ,
            double& thick, int& istop);

// ---- geometry ----
// GAUSSC: the shape functions of the points at every request; once per set
// (gauss false), the reference geometry of every element still without it
// (all dvolu 0). A point whose area weight is not positive is reported on
// the listing and sets istop = 1. A set of ngaus 1 takes gaus07 (no shape
// functions). A six-node element whose vertices lie on one line stops the
// run; the directors are checked against the element normals (stop and
// warning of director_check, under the set name sname).
void gauss7(int stype, const rmat& coord, const rmat& eule0, int& istop, int ngaus, ele07* heade, bool& gauss,
            double angdf, int locax, const rmat& posgp, rmat& shape, const rvec& weigp, std::string_view sname = {});
// The six-node set-up of one element: dn the slab 4 - stype of the module
// table, x and t the reference coordinates and unit directors, deriv(6, 2,
// 3) the natural derivatives at the points, angle the material angle
// (radians). Writes dvolu, jacin, cartd, ambda, stra0 and gamm0 of e.
void setga7(int stype, const double* dn, const xmat& x, const xmat& t,
            const double* deriv, ele07& e, double angle, int locax, const shmat& shape,
            const rvec& weigp);

// ---- three-shear-point kernels (sets of one point) ----
// x(3, 6) holds the vertices 1-3 and (QUAD) the patch nodes across sides
// 1-3 (zero where absent); t(3, 3) the directors of the mid-side nodes,
// node k on side k (opposite vertex k, from vertex k+1 to vertex k+2);
// mems(3) whether side i has its patch node.
using t3mat = fmat<double, 3, 3>;       // mid-side directors
using c3mat = fmat<double, 3, 2>;       // area-coordinate gradients; dx, dt
using lb3mat = fmat3<double, 3, 2, 3>;  // first two axes of the mid-side nodes
using cd3mat = fmat3<double, 4, 2, 3>;  // patch derivatives at the mid-side points
using tmmat = dxmat;                    // patch tangents at the mid-side points
using bb3mat = fmat<double, 15, 3>;     // bending or side-shear operator
using bm3mat = fmat3<double, 3, 6, 3>;  // membrane operator: coordinate, node, strain

// The element frame of the vertices (a normal within 1e-5 of the LOCAL axis
// takes the next axis), turned by angle (radians); cartd the gradients of
// the area coordinates along it, area2 twice the area, norml the unit
// normal; with quad, cd of every side with its patch node. A zero area of
// the element or of a side element, or a singular patch mapping, is
// reported on the run log and stops the run.
void axep07(const xmat& x, c3mat& cartd, cd3mat& cd, double& area2, const bool* sides, double angle, int locax,
            bool quad, double* norml);
// Strain measures of the configuration x, t: stran(6) the metric (QUAD:
// the mean of the patch metrics at the mid-side points) and the curvature
// measures, dx and dt (director field d = sum (1 - 2 L_k) t_k), gamma(3)
// the side shear strains, tt the normalised mean director, tm the patch
// tangents of the sides with a patch node.
void stra07(const c3mat& cartd, const xmat& x, const t3mat& t, double* stran, c3mat& dx, c3mat& dt, double* gamma,
            double* tt, bool quad, const bool* sides, tmmat& tm, const cd3mat& cd);
// The reference geometry of one element: dvolu, cartd, jacin, (cd), ambda,
// stra0 and gamm0.
void setg07(const xmat& x, const t3mat& t, ele07& e, double angle, int locax, bool quad, const bool* mems);
// x(:, 1:3) the vertices of e in coor; with quad x(:, 3+k) its patch nodes
// and mems(k) whether there is one.
void gather07(const ele07& e, bool quad, const rmat& coor, xmat& x, bool* mems);
// GAUSSC of a set of one point: setg07 for every element without geometry,
// the mid-side directors checked against the element normal.
void gaus07(ele07* heade, const rmat& coord, const rmat& eule0, double angdf, int locax, bool quad,
            std::string_view sname = {});

// The operators: bb(15, 3) bending, bmem(3, 6, 3) membrane (QUAD: patch
// nodes 4-6, zero for an absent one), bs(15, 3) side shear.
void bmat07(const c3mat& cartd, const lb3mat& lb, bb3mat& bb, bm3mat& bmem, const c3mat& dx, const c3mat& dt,
            bool quad, const bool* mems, const tmmat& tm, const cd3mat& cd);
void bshe07(const xmat& x, const t3mat& t, const lb3mat& lb, bb3mat& bs);

struct intr07_work {
  c3mat cartd{}, dx{}, dt{};
  tmmat tm{};
  cd3mat cd{};
  bb3mat bb{}, bs{};
  bm3mat bmem{};
  double tgp[3] = {};  // element director
  double e[8] = {};    // generalised strains passed to the section
  double bts[24] = {}; // the element's forces and moments
};

// One element of one point: the forces into w.bts, strsg, qbar, ambda(2)
// and the plastic state of e; ds the transverse shear stiffness the
// stabilisation scales; ap1t the set's (2, 3) shear table; thick the
// section's thickness in, the current one out.
void intr07(const shell_section& s, double ds, const double* ap1t, double stabq, bool quad, const xmat& x,
            const t3mat& t, const lb3mat& lb, const bool* mems, ele07& e, intr07_work& w, double& thick, int& istop);
// RESVPL of a set of one point: the forces of every element into resid
// (vertex and patch-node translations, the two moments of each mid-side
// node about its first two axes); with top or bottom each element's
// current thickness along its director into coort or coorb at its
// vertices, ifact counting two a vertex. In parallel over the elements,
// the same bits on any thread count.
void resvp07(ele07_set& set, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom, bool top,
             rmat& coorb, rmat& coort, ivec& ifact);
// The set's elements in list order into its pelems (before a parallel loop).
void positions07(ele07_set& set);

}  // namespace vosk::ele07_db

namespace vosk {

// In-plane symmetric tensor components (the third the shear) between the
// natural frame (con) and the Cartesian frame (car) with j(2, 2) stored by
// columns: flag 1 natural to Cartesian and 2 back (strain kind, engineering
// shear), 3 natural to Cartesian and 4 back (stress kind); any other flag
// changes nothing.
void concar(double* con, double* car, const double* j, int flag);

// The input of SHELT sets: INPUT (the data file), RESTAR and IMPORT.
void inpda7(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

// Nodal systems of the three-shear-point formulation from the connectivity
// lnods(6, nelem).
void nodn03(int nelem, const imat& lnods, const rmat& coord, rmat& eule0, rmat& euler);

}  // namespace vosk
