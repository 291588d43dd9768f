#include "autoRefinement/mautorefinement.h"

#include "input/runend.h"

namespace vosk::mautorefinement {

int autorefinement_::getvalueinteger(std::string_view name) const {
  if (name == "numberOfRefinementInStrategy") return numberofrefinementinstrategy;
  return 0;
}

void autorefinement_::readparametersall() {
  runend("READPARAMETERSALL: HEXAHEDRAL AUTO-REFINEMENT NOT AVAILABLE");
}

void autorefinement_::setvalueinteger(std::string_view name, int value) {
  if (name == "numberOfRefinementInStrategy") numberofrefinementinstrategy = value;
}

void autorefinement_::refine(int&) {}

void initialize_autorefinement_(autorefinement_&) {}

void reset() { autorefinement = autorefinement_{}; }

}  // namespace vosk::mautorefinement
