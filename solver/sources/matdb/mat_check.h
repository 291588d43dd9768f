// The constants of a material or a section that no physical body has. The
// material and section readers take their cards; then the block reader
// checks what they stored, so that every material type and section type is
// checked the same way, at its definition.
#pragma once

namespace vosk::mat_dba {

struct mater;
struct section;

// Stops the run (runend, at the material's cards) naming the material and
// the constant when a Young's modulus (YOUNG, or the one that SHEAR and
// BULK give), a density (DENS), a heat capacity (HCAPC) or a conductivity
// (HCOND) is not positive, or a Poisson's ratio (POISS) lies outside
// (-1, 0.5); for a property of material type 4 given by a curve, every
// point of the curve. Types that take these constants from their
// components (9, 91, 92) and the connector type 20, whose constants are
// optional, are not checked here.
void check_material_constants(const mater& mat);

// The same for the constants a section card gives itself: the surface
// density DENSI of a SHELL3 section.
void check_section_constants(const section& sec);

}  // namespace vosk::mat_dba
