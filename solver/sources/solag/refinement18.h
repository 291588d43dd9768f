// Where a SOLAG blank is refined: the reference lengths and refinement
// levels of its elements and nodes, the check that marks the blank's nodes
// lying in a refinement domain of a tool while their elements are still too
// large, and the selection of the elements to split, whole through-thickness
// stacks at a time, so that no two face neighbours end more than one level
// apart.
//
// All of them address elements by their positions in the set (pelems) and
// the nodes of the set through its node-to-element table (ic_...), which
// must be current. They run on the main thread, between steps.
#pragma once

#include <optional>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// ---- reference lengths and levels ----
// Once per set (iscomputedreflength): the reference length of every active
// element, the largest of |x4 - x1|, |x2 - x1| and |x3 - x2| (three edges of
// its bottom face, current coordinates), and maxelementlength. At every
// call: npo_db::reflengthcurrent of each node of the set, the largest
// reference length of its elements (when the nodal arrays of the
// refinement exist).
void reflength18(ele18_set& elset);
// npo_db::reflevel of each node of the set: the lowest level of its
// elements (when the nodal arrays exist).
void reflevelonnodes18(ele18_set& elset);
// Once per set (iscomputedreflevel): the levels of the active elements
// rebuilt from the face neighbours alone, a negative entry meaning one level
// finer across that face, whole stacks at one level, then shifted so that
// the coarsest is 0.
void reflevel18(ele18_set& elset);

// ---- node marking ----
// The refinement check of the blank: marks the nodes of the contact surface
// named after the set where a tool's refinement domain asks for a shorter
// reference length and the blank is bent there; true when a refinement is
// due. markneighbours also marks the neighbours of marked nodes (when the
// parameters ask for it); irefine_ (the refinement pass) only names the
// debug files.
bool checkrefinement18(ele18_set& elset, bool markneighbours, std::optional<int> irefine_ = std::nullopt);

// ---- element selection ----
// Elements at the smallest length allowed or at the largest level can no
// longer be split (isabletobesplit).
void markelementsabletosplit18(ele18_set& elset);
// The split marks of the elements under the marked nodes of the blank,
// through the whole thickness; true when some active element carries one.
bool markelementstosplit18(ele18_set& elset);
// Spreads the split marks to the coarser lateral neighbours and through the
// thickness until the one-level rule holds; istep and irefine only name the
// debug files.
void verifymeshregularity18(ele18_set& elset, int istep, int irefine);

// ---- the split ----
// One refinement pass: every active element marked split becomes four
// children that halve it twice in the sheet plane, whole stacks layer by
// layer and coarser levels first, sharing their new nodes with the split
// neighbours and layers; the face neighbours are kept current, the children
// take over the parent's state, the nodal arrays, the hanging-node table
// and the fixity list take the new nodes, and ctrl_db::npoin grows. istep
// and irefine only name the debug files.
void splitelements18(ele18_set& elset, int istep, int irefine);

}  // namespace vosk::ele18_db
