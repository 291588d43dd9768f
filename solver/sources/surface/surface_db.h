// The refinement domains of the tool surfaces of contact 4 and the
// refinement data of the blank surfaces: for every refinement domain
// definition each tool surface carries a box domain over itself, whose cells
// along the tool's curved (and border) edges are marked, and which is
// rebuilt around the tool whenever the tool has left it.
#pragma once

#include <optional>
#include <string_view>

namespace vosk::surface_db {

// Creates (or replaces) the refinement domains of the surfaces selected by
// surfacetype ("TOOLS": every surface not of type "BLANK"; "BLANKS": those
// of type "BLANK"; anything else: all) and marks their cells; with
// debugging on writes "refinementDomains__step_<step>_<surface>.msh" and the
// surface's property plot.
void createdomainsautorefinement(std::string_view surfacetype);
// Every step: rebuilds in place, over the surface's current bounding box,
// the refinement domains that their surfaces have left, and marks their
// cells again (edges recomputed only for a deformable surface).
void updatedomainsautorefinement();
// Rebuilds contact surfaces from their element sets: with a blank name every
// surface (with update only those flagged), otherwise the one of that name.
void updatesurfaces(std::optional<bool> update_ = std::nullopt, std::optional<std::string_view> name_ = std::nullopt);
// Copies the current reference lengths and levels into the surface nodes:
// with a blank name every surface (with update only those flagged, whose
// flag is then cleared), otherwise the surface of that name.
void updatessurfacereflengthcurrent(std::optional<bool> update_ = std::nullopt,
                                    std::optional<std::string_view> name_ = std::nullopt);
// Prepares the blank surfaces among those selected by caux1 for the node
// marking: refinement data and fresh marking arrays.
void initializesurfacesforrefinement(std::string_view caux1);

}  // namespace vosk::surface_db
