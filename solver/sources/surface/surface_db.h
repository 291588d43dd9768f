// The surface database of the hexahedral auto-refinement: the refinement
// domains built on the tool surfaces and their surfaces. The refinement is
// not part of the program yet, so there are no domains to build or update.
#pragma once

#include <string_view>

namespace vosk::surface_db {

// Builds the refinement domains on the surfaces named by caux1 ("TOOLS").
inline void createdomainsautorefinement(std::string_view /*caux1*/) {}
// Moves the refinement domains to the current tool positions (every step).
inline void updatedomainsautorefinement() {}
// Updates the refinement surfaces after a refinement.
inline void updatesurfaces(bool /*laux1*/, std::string_view /*caux1*/) {}

}  // namespace vosk::surface_db
