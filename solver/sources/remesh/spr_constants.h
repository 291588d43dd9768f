// The unit that holds the settings shared by the superconvergent patch
// recovery; the remeshing cards write into it long before a transfer runs.
#pragma once

// The patch shape and basis size of the remeshing cards, the sizes of the
// current transfer and two switches of the evaluation. Not in the restart
// file but for the two card values (the mesh-modification section carries
// them).
namespace vosk::spr_constants {

inline int nelem = 0;             // elements of the old mesh
inline int needs = 0;             // shared nodes that make two elements neighbours (below 2: 1)
inline int neigh_l = 0;           // length of a neighbour list
inline int n_patch = 0;           // patches (one per old element)
inline int nvarg = 0;             // values per Gauss point
inline int scp_shap_default = 0;  // patch shape: 2 triangle, 3 quadrilateral
inline int scp_n_default = 0;     // basis functions of the patch polynomial
inline bool scp_center_only = false;  // evaluate a fit only at its central element's points
inline bool scp_only_once = true;     // a new point takes at most one value from one patch

// scp_center_only false, scp_only_once true; nothing else.
void set_spr_constants();
void reset();

}  // namespace vosk::spr_constants
