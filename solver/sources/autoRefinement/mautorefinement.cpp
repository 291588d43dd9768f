#include "autoRefinement/mautorefinement.h"

namespace vosk::mautorefinement {

int autorefinement_::getvalueinteger(std::string_view name) const {
  if (name == "numberOfRefinementInStrategy") return numberofrefinementinstrategy;
  return 0;
}

void reset() { autorefinement = autorefinement_{}; }

}  // namespace vosk::mautorefinement
