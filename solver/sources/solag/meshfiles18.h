// The mesh of a SOLAG set in the NuQ and KARVEN texts, and the diagnostic
// files of its refinement: the face-neighbour table and the elements marked
// for splitting. All of them write the set's active elements in position
// order (pelems) and the nodes of these elements once each, in order of
// first use, at their current coordinates.
//
// Words that select the output, compared whole (trailing blanks ignored):
// form "NUQ" (".msh") or "KARVEN" (".txt"); numbering "TALVERON" (internal
// node numbers) or "USER" (node labels, those of refined nodes continuing
// after the largest ordinary label, nuq::user_labels). Another numbering word
// writes internal numbers, and in the KARVEN form leaves out the material
// column. Element numbers (numel) are never mapped.
#pragma once

#include <string>
#include <string_view>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Writes the set's mesh to the file stem + ".msh" ("NUQ") or stem + ".txt"
// ("KARVEN"), the stem without blanks at either end; an older file of the
// name is replaced. Another form word creates no file.
void writemeshbyfilename_ele18_set_(const ele18_set& elset, std::string_view stem, std::string_view form,
                                    std::string_view numbering);
// The same to an open formatted unit; another form word writes nothing.
void writemeshbyunit_ele18_set_(const ele18_set& elset, int unit, std::string_view form, std::string_view numbering);
// One hexahedral NuQ mesh block named after the set, material 1.
void writemeshbyunitnuq_ele18_set_(const ele18_set& elset, int unit, std::string_view numbering);
// The KARVEN form: node lines between MESH_NODES and END_MESH_NODES, then
// element lines (numel, matno in two columns for "TALVERON" and "USER", the
// eight nodes, the refinement level in one column) between MESH_ELEMENTS and
// END_MESH_ELEMENTS.
void writemeshbyunitkarven_ele18_set_(const ele18_set& elset, int unit, std::string_view numbering);

// The neighbour files of the set: stem + ".msh" (the set's mesh
// "elements_<name>" and the point mesh "neighbors_<name>", six points at the
// centre of every active element), stem + ".res" (the vector from each
// element's centre to the centre of the neighbour's face, on those points)
// and stem + ".txt" (numel and the six neighbour entries of every active
// element).
void writeneighbors18(const ele18_set& elset, std::string_view stem);
// The elements-to-split files: stem + ".msh" (colour 1 for the elements
// marked split, 0 for the others) and stem + ".res" (reflength of every
// active element on its Gauss point, "refLengthCurrent_OnElem").
void writeelemstosplit18(const ele18_set& elset, std::string_view stem);

// ---- pieces of the refinement's diagnostic files ----
// The one-column number of an element's line in a diagnostic mesh.
using colour18 = int (*)(const ele18& e);

// The hexahedral NuQ mesh block of the set's active elements under the mesh
// name, with the given element description (nuq::hexahedra for most files),
// the nodes under internal numbers (user false) or user labels (user true),
// and colour(e) in the last column. Returns the largest node number written
// (0 when none).
int writehexablock18(const ele18_set& elset, int unit, std::string_view meshname, std::string_view description,
                     bool user, colour18 colour);

}  // namespace vosk::ele18_db
