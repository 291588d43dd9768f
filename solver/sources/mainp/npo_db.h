// Nodal database: every per-node and per-equation array of the model. A node
// is known to the user by its label and inside the program by its internal
// number 1..npoin, its position in the label array; the labels are kept in
// strictly ascending order so that chnode finds a label by bisection.
//
// The dimensions come from the control database: npoin nodes, ndime space
// dimensions, ndofn mechanical and ndoft temperature degrees of freedom per
// node, neq and neqt equations, neulr values of a nodal system, nload load
// sets, nheat heat inputs, nacce accelerogram points, ndimc contact-force
// components. An array that its owner has not allocated yet is unallocated.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk::npo_db {

// ---- node identity and geometry (geometry input, import, remeshing) ----
inline ivec label;             // (npoin) ascending labels; the index is the internal number
inline ivec oldlb;             // (npoio) labels before the last renumbering, old internal order
inline rmat coord;             // (ndime, npoin) reference coordinates
inline rmat coora;             // (ndime, npoin) current coordinates
inline rmat coorc;             // (ndime, npoin) coordinates at the start of the step
inline rmat coors;             // (ndime, npoin) coordinates of the last post-processing mesh
inline rmat coort;             // (ndime, npoin) top surface of shells, when ctrl_db::top
inline rmat coorb;             // (ndime, npoin) bottom surface of shells, when ctrl_db::bottom
inline ivec ifact;             // (npoin) shell elements contributing to coort / coorb
inline rmat euler;             // (neulr, npoin) current nodal systems; (1,1) when neulr is 0
inline rmat eule0;             // (2*ndime-3, npoin) initial Euler angles of the nodal systems
inline lvec naeul;             // (npoin) the node has a local system of its own
inline lvec isabletocontact;   // (npoin) the node may take part in contact
inline rvec reflengthcurrent;  // (npoin) current reference element length (auto-refinement)
inline ivec reflevel;          // (npoin) refinement level (auto-refinement)
inline ivec iffix;             // (npoin) boundary code of rotation-free shells, else (1)

// ---- equation data and kinematics (equation numbering) ----
inline imat ifpre;      // (ndofn, npoin) degree-of-freedom codes
inline imat iftmp;      // (ndoft, npoin) temperature codes
inline rmat emass;      // (ndofn, npoin) lumped masses
inline rmat amass;      // (ndofn, npoin) masses before mass scaling, when ctrl_db::aemsc
inline rvec emsca;      // (npoin) mass-scaling factors, when ctrl_db::aemsc
inline rmat resid;      // (ndofn, npoin) internal (residual) forces of the step
inline rmat fcont;      // (ndimc, npoin) contact forces when ctrl_db::numct > 0, else (1,1)
inline rmat velnp;      // (ndofn, npoin) nodal velocities
inline rvec veloc;      // (max(neq,1)) velocity of each equation
inline rvec acelr;      // (max(neq,1)) acceleration of each equation
inline rvec ddisp;      // (max(neq,1)) displacement increment of the step
inline rvec ymass;      // (max(neq,1)) inverse lumped mass of each equation
inline rvec ddisp2;     // (max(neq,1)) second displacement increment, sized by the numbering
inline rmat force;      // (neq+1, nload+1) load vectors, when nload > 0
inline rarr3 loadv;     // (ndofn, npoin, nload) nodal load vectors, when nload > 0
inline ivec loass;      // (max(nload,1)) time curve of each load set, when nload > 0
inline rmat acceg;      // (nacce, ndime) accelerogram of the base excitation
inline ivec skipnodes;  // (npoin) nodes left out of the output when outp_db::nskip > 0, else (1)
inline rvec wwear;      // (npoin) accumulated wear

// ---- thermal arrays ----
inline rmat tempe;  // (ndoft, npoin) temperatures when ctrl_db::itemp, else (1,1)
inline rmat dtemp;  // (ndoft, npoin) temperature increments when itemp, else (1,1)
inline ivec heata;  // (nheat) curve of each heat set (coupled thermal runs)
inline rmat heati;  // (neqt+1, nheat+1) reference heats of the heat sets, their factors in row neqt+1
                    // and the current heat input in column nheat+1 (coupled thermal runs)
inline rvec tresi;  // (neqt) thermal residual
inline rvec trate;  // (neqt) temperature rate
inline rvec tmass;  // (neqt) lumped heat capacity

// Finds, among the nodes whose labels are listed in nodes, the one nearest to
// the point x (three reals), measuring with the first three rows of xnodes.
// lidnode is its position in the list, sidnode its internal number; both are
// 0 for an empty list. Equal distances keep the earlier node; a label that
// does not exist is passed over.
void nearest_node(const double* x, const ivec& nodes, const rmat& xnodes, int& lidnode, int& sidnode);

// Stops the element input of a family whose elements lie in space (shells,
// solids, HEAT3) when the nodes have fewer than three coordinates: its
// geometry reads the third one of every node. routine and family name the
// caller in the message ("ELMD12", "BST").
void need_space_coordinates(std::string_view routine, std::string_view family);

// Stops the activation of such a family when ifpre holds fewer than three
// translations a node (NDOFN below 3).
void need_three_translations(const imat& ifpre, std::string_view routine, std::string_view family);

// Stops the activation of a family whose nodes carry three translations and
// three rotations (BEAM) when ifpre holds fewer than six codes a node.
void need_six_dofs(const imat& ifpre, std::string_view routine, std::string_view family);

// The plane counterparts, for the families whose elements lie in the plane
// (QUAD4): the element input stops unless the nodes have exactly two
// coordinates (NDIME = 2), the activation when ifpre holds fewer than two
// translations a node (NDOFN below 2).
void need_plane_coordinates(std::string_view routine, std::string_view family);
void need_two_translations(const imat& ifpre, std::string_view routine, std::string_view family);

// Stops the activation of a family of the plane or spatial models when
// ifpre holds fewer than n (2 or 3) translations a node.
void need_translations(const imat& ifpre, int n, std::string_view routine, std::string_view family);

// Stops the element input of a family whose elements turn their nodes when
// the model has no rotations a node to turn: one beside the two
// translations of a plane model (NDOFN = 3), three beside the three of a
// spatial one (NDOFN = 6).
void need_rotations(int ndime, int ndofn, std::string_view routine, std::string_view family);

// The nodal section of the restart file: written to unit 50, read from
// unit 51. The reader expects the control and element-set sections to have
// set every dimension and switch first.
void dump_npo();
void rest_npo();

void reset();  // every array unallocated (tests)

}  // namespace vosk::npo_db

namespace vosk {

// Internal number of the node with label inn, or 0 when the label is 0 or
// does not exist; then, when ctrl_db::echo_chnode is set, a warning goes to
// the screen and to the run log. Bisection on npo_db::label; allocates
// nothing on the way to a result.
int chnode(int inn);

// chnode without its warning, for callers that report an unknown label
// themselves or for which it is no error.
int chnode_quiet(int inn);

// The internal number of a node label of the card being read; in a run
// (c_input::check_words) a label that names no node of the model stops the
// input there: "<who>: LINE n: NODE <label> OF THE <what> IS NOT A NODE OF
// THE MODEL"; otherwise chnode's warning.
int card_node(int label, std::string_view who, std::string_view what);

}  // namespace vosk
