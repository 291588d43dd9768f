// The eigenproblem data of the outside implicit solver: the set exported to
// the ".sbf" file and the data file ".rel" in the card layout.
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/spback.h"

namespace vosk {

// Writes the eigenproblem's data cards from the values in eigp_db and ctrl_db, in a fixed order
// through one unit. eigenp, the entry, exports the set through export_alone first and then calls
// this writer, which reads the shared values without changing them.
void eigenp_data() {
  using namespace implicit_data;
  using namespace eigp_db;
  constexpr int unit = 1;
  const std::string comment = "$------------------------------------";
  // A width of 0 writes the line as it is; otherwise it is padded to that column: the FRQMIN
  // card's 9 + 8 + 15 + 4 = 36 characters get six blanks to reach 42.
  auto w = [](const std::string& line, std::size_t to = 0) { wline(unit, to ? pad(line, to) : line); };
  c_input::openfi(unit);
  card_head(unit);
  w("         NDOFN =" + fmt::I(ctrl_db::ndofn, 2) + " /");
  if (ctrl_db::ndime == 2) w("         NTYPE =" + fmt::I(ctrl_db::ntype, 2) + " /");
  w("         NRENU =" + fmt::I(1, 2));
  w("EIGENPROBLEM_PARAMETERS:  /", 35);
  if (lumpd) w("         LUMPED           /", 35);
  w("         NEIGEN =" + fmt::I(neign, 4) + "     /", 33);
  w("         FRQMIN =" + fmt::F(fqmin, 15, 6) + "   /", 42);
  w("         FRQMAX =" + fmt::F(fqmax, 15, 6) + "   /", 42);
  if (eigwt) w("         EIGWRI           /", 35);
  w("         NORMAL =" + fmt::I(normv, 4), 32);
  solver_section(unit, {solty, fredu, nproc, idire, epcgs});
  import_section(unit);
  if (nfix > 0) {
    restraint_section(unit, fixsp, nfix);
    w(comment);
  }
  export_head(unit, eignam);
  w("     EIGENPAIRS", 27);
  w("END_EXPORT DATA", 27);
  card_end(unit);
  // Buffered output may fail only when flushed, so the close is checked too.
  if (fio::close(unit) != 0) runen2("");
}

void eigenp() {
  implicit_data::export_alone(eigp_db::eignam, eigp_db::add_bc, false, false, false, "eigenp");
  eigenp_data();
}

}  // namespace vosk
