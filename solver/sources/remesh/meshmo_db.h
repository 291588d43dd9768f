// The state of mesh modification: the remesh and refinement definitions of
// the MESHMO blocks, the per-step requests, the run counters, and the work
// arrays that one remeshing or one refinement hands between its steps and to
// the element families. It depends only on the array family, so an element
// folder can include it without the remeshing code.
//
// Arrays keep an "allocated" state apart from "size 0" (the stage drivers and
// the element tasks test it), 1-based; set names are 30 characters at most,
// kept without trailing blanks.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk::meshmo_db {

// A value not given in the refinement lists and intervals, and a step
// interval not given.
inline constexpr double huge_value = std::numeric_limits<double>::max();
inline constexpr int huge_steps = std::numeric_limits<int>::max();

using names = farray<std::string, 1>;

// ---- run counters ----
inline int nrmstra = 0;   // remeshings done in the current strategy (0 at a new strategy)
inline int nrfstra = 0;   // refinements done in the current strategy (0 at a new strategy)
inline int ntrmstra = 0;  // remeshings done in the run
inline int ntrfstra = 0;  // refinements done in the run

// ---- remesh definition: one set of parameters and one schedule for all remesh sets ----
inline int r_nrfset = 0;     // remesh sets (0 at the first strategy of a new problem)
inline names r_refset;       // their names (at least r_nrfset entries)
inline lvec r_meshmo;        // per set: remesh it now (the per-step check sets it)
inline lvec r_last;          // per set: the schedule fired at its last check: skip the next one
inline bool r_elm_zone = false;  // ZONE: only a zone around distorted elements is remeshed
inline bool r_z_actv = false;    // the distortion task found the set needs remeshing
inline double r_elm_size = 0.0;   // ELMSIZ: average element size of the new mesh
inline double r_elm_ratio = 0.0;  // ELMRAT (kept through restarts only)
inline double r_min_size = 0.0;   // MINSIZ (kept through restarts only)
inline double r_t_freq = 0.0;     // TFREQ: time between checks
inline double r_t_star = 0.0;     // origin of the time checks (time the block was read)
inline int r_s_freq = 0;          // SFREQ: steps between checks
inline int r_s_star = 0;          // origin of the step checks (step the block was read)
inline int r_size = 0;            // entries of r_times
inline rvec r_times;              // TIME list: times of due checks
inline int r_crit = 0;            // distortion criterion: 0 none, 1 to 3
inline double r_l_dist = 0.0;     // RATLIM: lower distortion limit
inline double r_b_dist = 0.0;     // RATUPP: upper distortion limit (bounds the zone)
inline int n_first = 0;           // NUMFST: label of the first node of a new mesh
inline int itransf = 1;           // transfer: 1 patch recovery, 2 nodal averaging, 3 by element kind (earlier dumps)
                                  // (2 for triangles, 1 for quadrilaterals)
inline int ltype = 1;             // boundary lines given to the mesher: 1 polylines, 2 NURBS
inline double scalef = 1000.0;    // scale factor (kept through restarts only)
inline double r_mesher_minutes = 10.0;  // MSHLIM: time limit of the outside mesher, in minutes
// The mass check of a remeshing stage, made once the preliminary
// calculations have formed the new masses: the model's element mass before
// the stage, the change the remeshed sets' volume changes may explain, and
// the names of those sets.
inline bool r_mass_due = false;
inline double r_mass_before = 0.0, r_mass_allowed = 0.0;
inline std::string r_mass_sets;

// ---- refinement definition: one entry per set, f_nrfset entries in every array ----
inline int f_nrfset = 0;   // refinement sets (0 with r_nrfset)
inline names f_refset;     // names of the BST or LBST sets
inline lvec f_meshmo;      // refine this set now (set by the marking)
inline lvec f_last;        // a trigger fired at the last check: skip the next one
inline ivec f_criter;      // criterion of the refinement due now: 1 all, 2 geometric, 3 chordal
inline rvec f_error;       // its parameter (angle in radians, chordal error)
inline ivec f_point;       // control degree of freedom: node label * 10 + direction
inline ivec f_max_eref;    // LEVMAX: refinement levels at most
inline rvec f_min_size;    // MINSIZ: area below which a triangle is not divided
inline rvec f_lev_area;    // smallest triangle area of the set at its first marking: LEVMAX counts from it
inline lvec f_reset;       // NOTRST: criteria measured from the initial configuration
inline rvec f_t_star;      // origin of the frequency checks, in control-value units
inline ivec f_refcon;      // control: 0 none, 1 time, 2 displacement
inline ivec f_size;        // list entries of the set
// The lists, one column per set, at least as many rows as the longest list:
// control value, criterion and parameter of each entry; rows beyond a set's
// entries hold huge_value (f_times, f_times_e) or 0.
inline rmat f_times;
inline imat f_times_c;
inline rmat f_times_e;
inline rvec f_t_freq;      // control-value interval of the frequency checks (huge_value: none)
inline ivec f_t_freq_c;    // criterion of the frequency and end-of-strategy refinements
inline rvec f_t_freq_e;    // its parameter
inline ivec f_t_snaps;     // TSNAPS: refinements wanted over the rest of the strategy
inline rvec f_t_ends;      // control value of the end-of-strategy refinement
inline ivec f_t_ends_n;    // end-of-strategy refinement requested when positive
inline int f_s_star = 0;   // origin of the step checks (one for all sets)
inline ivec f_s_freq;      // step interval of the step checks (huge_steps: none)
inline ivec f_s_freq_c;    // its criterion
inline rvec f_s_freq_e;    // its parameter
inline ivec f_incpnl;      // ICONTA (kept through restarts only)
inline int minlbl = 0;     // floor of the label base of nodes made by refinement

// ---- the new nodes of the refinement under way ----
// (2, new nodes) the two nodes (internal numbers) of the side on which each
// new node lies, new node k being ctrl_db::npoio + k; set when the nodes are
// made and released once the renumbering chain has run, so that the contact
// update of that chain can give each new node the contact state of its side.
inline imat newsid;

// ---- node list of one element set ----
// Labels of the nodes of one set (element task "NODSET" fills it anew) and
// their count.
inline ivec nodset;
inline int numpo = 0;
// nodset = label(n) of every node n marked in used (indexed 0 to npoin),
// ascending in n; numpo their count.
void set_nodset(const std::vector<char>& used, const ivec& label);

// ---- boundary polylines of a remeshed 2-D set ----
struct pline {
  int nfirst = 0;            // first boundary point of the line
  int nlast = 0;             // its last boundary point
  int ifix[7] = {};          // fixity code of each degree of freedom along it (0 free)
  bool fside = false;        // a free side of the mesh (zone remeshing)
  std::unique_ptr<pline> next;
};
std::unique_ptr<pline> new_pline();
// Appends elm at the end of the list head ... tail.
void add_pline(std::unique_ptr<pline> elm, std::unique_ptr<pline>& head, pline*& tail);
// Frees the list (iteratively: a long list does not recurse); both ends null.
void delete_pline(std::unique_ptr<pline>& head, pline*& tail);

// ---- work arrays of one remeshing ----
inline int nelbnd = 0;   // boundary points of the set
inline rmat cdbnd;       // (2, nelbnd) their coordinates
inline ivec lnbnd;       // (nelbnd) node of each boundary point
inline ivec nlbnd;       // points of each closed boundary loop
inline ivec fside;       // (nelbnd) 1 when the side that starts at the point is free
inline std::unique_ptr<pline> headp;  // the boundary polylines
inline pline* tailp = nullptr;
inline int nplins = 0;   // number of polylines
inline ivec lstrt;       // start point of each loop (kept until the next remeshing)
inline int nstart = 0;   // start point of the loop being handled
inline int numpn = 0;    // nodes of the new mesh
inline rmat coorn;       // (ndime, numpn) their coordinates
inline int ne_new = 0;   // elements of the new mesh
inline imat l_new;       // (nodes per element, ne_new) in new node numbers
inline rmat v_new;       // (ndofn, numpn) velocities at the new nodes
inline rmat strnd;       // (values, nodes) nodal averages of the old Gauss-point values
// (nvar, ngaus, nelem): the Gauss-point values of the old mesh of the set
// being remeshed, point g of element e in sg_old(:, g, e); the element
// task "INTVAR" fills it anew.
inline rarr3 sg_old;
inline rmat sg_new;      // (values, Gauss points * ne_new) values of the new mesh
inline imat nodlb;       // (2, nelbnd) node identifications of a zone's boundary points
inline int maxnn = 0;    // label base of the nodes being made: node k gets maxnn + k
inline ivec elemp;       // old element of each new node (never requested)
inline rvec p_new;       // released when allocated
inline imat l_old;       // connectivity of a set for the selective mass scaling

// ---- work arrays of one refinement ----
inline imat lnods;       // (3, elements) corner nodes of each triangle
inline imat lside;       // (3, elements) neighbour across each side, 0 on a free side
inline imat ldv2sd;      // (3, elements) side kinds: 1 ordinary, 2 half side, 0 dividing line
inline lvec refele;      // the triangle is marked for division
inline lvec refelb;      // bisection flag of a marked child triangle
inline int fnelem = 0;   // triangles after the division

// True when list is allocated, not empty, and one of its entries equals name
// once trailing blanks are removed from both.
bool search_refset(std::string_view name, const names& list);
// The position of name among the first n entries of list, 0 when absent.
int refset_index(std::string_view name, const names& list, int n);

// A new refinement entry at position k (k = f_nrfset + 1 grows every per-set
// array and the lists by one column), or the entry k reset to the start
// values (its list column included).
void new_refine_entry(int k, std::string_view name);

// Back to the start state of the program.
void reset();

// ---- restart section (unit 50 / 51) ----
void dump_meshmo();
void rest_meshmo();

}  // namespace vosk::meshmo_db

namespace vosk {

// Reads the MESHMO block that may follow the control block; the MESHMO card
// is the current card.
void rdmeshmo();

}  // namespace vosk
