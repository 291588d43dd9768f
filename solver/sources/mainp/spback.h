// The data of the outside implicit solver for one element set: the set
// exported in the binary form to the ".sbf" file, and the solver's data file
// (".rel", unit 1), a strategy of this program's card language that imports
// the ".sbf" file, restrains the nodes of the restraint table, unloads or
// analyses the set and exports its results to the ".sbf_s" file.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk {

// Springback (module spb_db): the export with the caller word "spback" and
// the data file in the layout that the set's element type asks for: the card
// layout for types 13, 14, 18, 20, 23, 24, 27 and 28, the short layout for
// 3, 5 and 12. A set of any other type stops the run before anything is
// written.
void spback();
// The data file alone, from spb_db as it stands.
void spback_data();

// Eigenproblem (module eigp_db): the export with the caller word "eigenp"
// and the data file in the card layout.
void eigenp();
void eigenp_data();

namespace implicit_data {

// The ".sbf" file name: the output base name and ".sbf".
std::string sbf_name();

// The linear-solver section of the card layout, written when the type is
// "PARALE".
struct solver_choice {
  const std::string& solty;
  int fredu;
  int nproc;
  int idire;
  int epcgs;
};
void solver_section(int unit, const solver_choice& s);

// The records the card layouts share: the title and the first dimension
// record of the CONTROL card; the end of the CONTROL card and the IMPORT
// block of the ".sbf" file between comment cards; the head of the EXPORT
// block that sends the set to the ".sbf_s" file; the end of the data.
void card_head(int unit);
void import_section(int unit);
void export_head(int unit, const std::string& name);
void card_end(int unit);

// The codes of restraint row i of fixsp: the ndime translational codes, then
// the extra code (column ndofn+2) when the model has rotation-free sets,
// each in I2.
std::string restraint_codes(const imat& fixsp, int i);

// The KINEMATIC_CONDITIONS section of the card layout (nothing without rows).
void restraint_section(int unit, const imat& fixsp, int nfix);

// The export request of the set in place of the strategy's own for one call
// of the export driver with the caller word flag; the strategy's requests
// are put back afterwards.
void export_alone(const std::string& name, bool bound, bool displ, bool tempr, bool inter, const char* flag);

}  // namespace implicit_data

}  // namespace vosk
