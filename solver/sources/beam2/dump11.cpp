// The restart records of a BEAM2 set (task DUMPIN).
//
// Only the opening records that every element set writes are built: the
// marker, the type and set name, the element count. Reading a dump back
// takes them and hands the set to the set input, whose restart stops
// there, so that a restart never goes on without the set.
#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::ele11_db {

void dump11(const ele11_set& elset) {
  constexpr int unit = 50;
  wrec(unit, fio::record().text("ELSET ", 6));
  wrec(unit, fio::record().text("BEAM2 ", 6).text(elset.sname, 30));
  wrec(unit, fio::record().i4(elset.nelem));
}

}  // namespace vosk::ele11_db
