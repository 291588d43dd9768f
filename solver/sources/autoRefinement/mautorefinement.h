// Hexahedral auto-refinement: the single refinement object of the run. Only
// its switches and its count of refinements in the current strategy exist
// so far.
#pragma once

#include <string_view>

namespace vosk::mautorefinement {

struct autorefinement_ {
  bool statusautorefinement = false;       // automatic refinement switched on
  bool isrequiredrefinement = false;       // the last check asked for a refinement
  int numberofrefinementinstrategy = 0;    // automatic refinements done in the current strategy

  bool isactive() const { return statusautorefinement; }
  bool isrequired() const { return isrequiredrefinement; }
  // The integer parameter of the given name; 0 for a name it does not hold.
  int getvalueinteger(std::string_view name) const;

  // ---- switched on by the control cards (CONTROL keywords AREFI, AREFT) ----
  void activate() { statusautorefinement = true; }
  // Reads the refinement parameter file. The refinement itself is not built
  // yet, so asking for it stops the run instead of running without it.
  void readparametersall();
  // ---- end of the control cards' operations ----

  // Sets the integer parameter of the given name; a name it does not hold
  // is ignored.
  void setvalueinteger(std::string_view name, int value);
  // Performs a pending refinement of the marked hexahedra; may set istop.
  // Nothing is marked while the refinement itself is not part of the
  // program, so there is nothing to do.
  void refine(int& istop);

  // ---- used by the explicit step loop ----
  bool isrequiredcheckrefinement = false;  // the periodic refinement check is switched on
  bool isrequiredcheck() const { return isrequiredcheckrefinement; }
  // True when a refinement must be done now. Without the refinement
  // criteria no refinement is ever due.
  bool check() { return false; }
  // ---- end of the step loop's operations ----
};

inline autorefinement_ autorefinement;

// Completes the refinement domains of the object after the input of a
// strategy. No domain exists while the refinement is not part of the
// program, so there is nothing to complete.
void initialize_autorefinement_(autorefinement_& ar);

void reset();

// ---- restart and the restart reader's calls ----
// The refinement state on a restart unit: one record with a version number
// and the switches and counts of the object. Reading a record of another
// version stops the run.
void restartwrite_autorefinement_(const autorefinement_& ar, int unit);
void restartread_autorefinement_(autorefinement_& ar, int unit);
inline bool isactive_autorefinement_(const autorefinement_& ar) { return ar.isactive(); }
// Re-reads one key of the refinement parameter file. The file is read only
// while the refinement is active, which it cannot be yet: nothing to do.
void readparametersone_autorefinement_(autorefinement_& ar, std::string_view key);
// ---- end of the restart operations ----

}  // namespace vosk::mautorefinement
