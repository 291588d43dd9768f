// The orientation check of the connectivity of one SOLAG element.
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "solag/ele18_db.h"
#include "solag/hexahedron_orientation.h"

namespace vosk::ele18_db {

namespace {

constexpr int run_log = 55;

}  // namespace

// The check of hexahedron_orientation.h along the axis locax, its outcome
// on the run log.
void check_orientation18(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, int locax, int el) {
  const double t[3] = {locax == 1 ? 1.0 : 0.0, locax == 2 ? 1.0 : 0.0, locax == 1 || locax == 2 ? 0.0 : 1.0};
  using hexahedron_geometry::orientation;
  switch (hexahedron_geometry::orientation_check(lnods, x, t)) {
    case orientation::in_order:
      return;
    case orientation::corrected:
      wline(run_log, "ORIENTATION IN SOLAG ELEMENT" + fmt::I(el, 6) + " HAS BEEN CORRECTED");
      return;
    case orientation::not_corrected: {
      std::string line = "WARNING: ORIENTATION IN" + fmt::I(el, 6) + "ELEMENT COULD NOT BE CORRECTED ";
      for (int i = 1; i <= 8; ++i) line += fmt::I(lnods(i), 6);
      wline(run_log, line);
      return;
    }
  }
}

}  // namespace vosk::ele18_db
