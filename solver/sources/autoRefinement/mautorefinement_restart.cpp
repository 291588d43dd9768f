#include <string>

#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::mautorefinement {

namespace {
constexpr int version = 1;
}

void restartwrite_autorefinement_(const autorefinement_& ar, int unit) {
  fio::record r;
  r.i4(version).l4(ar.statusautorefinement).l4(ar.isrequiredrefinement).i4(ar.numberofrefinementinstrategy);
  r.l4(ar.isrequiredcheckforrefinement);
  wrec(unit, r);
}

void restartread_autorefinement_(autorefinement_& ar, int unit) {
  fio::record_in r;
  if (fio::read_record(unit, r) != 0)
    runen3("RESTARTREAD_AUTOREFINEMENT: ERROR WHILE READING THE RESTART FILE: " + fio::last_error());
  if (r.length() < 4 || r.i4() != version)
    runen3("RESTARTREAD_AUTOREFINEMENT: THE RESTART FILE HOLDS AUTO-REFINEMENT DATA OF ANOTHER VERSION");
  ar.statusautorefinement = r.l4();
  ar.isrequiredrefinement = r.l4();
  ar.numberofrefinementinstrategy = r.i4();
  ar.isrequiredcheckforrefinement = r.l4();
}

void readparametersone_autorefinement_(autorefinement_&, std::string_view) {}

}  // namespace vosk::mautorefinement
