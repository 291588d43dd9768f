// The SHELL5 section: layers of type-5 materials, each with its full 3x3
// plane-stress matrix turned into the section axes by the layer angle; the
// thickness-averaged membrane matrix and the normalised bending matrix.
#include <cmath>

#include "input/c_input.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/rmatc3.h"
#include "matdb/sec_util.h"

namespace vosk::mat_dba {

void sc_shel5(section& sec) {
  namespace s = slots::shell5;
  using sec_util::slot;
  sec.secty = 15;
  c_input::listen("SHELL5");
  const double thick = c_input::getrea("THICK", 0.0, " Thickness ........................");
  const bool percent = thick > 0.0;
  double total = percent ? thick : 0.0;
  const double minthi = c_input::getrea("MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  const double maxthi = c_input::getrea("MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  const int n = c_input::getint("NLAYR", 0, "!NUMBER OF LAYERS .................");
  // a negative count is refused as well, before any array is sized from it
  if (n <= 0) runend("SHELL5: VERIFY NUMBER OF LAYERS");
  sec_util::size_arrays(sec, 2 * n + 1, 11 * n + 23);
  ivec& ip = sec.iprop;
  rvec& r = sec.rprop;
  ip(s::i_nlayr) = n;

  double sum_rho = 0.0;
  rmat cl(3, 3);
  for (int l = 1; l <= n; ++l) {
    c_input::listen("SHELL5");
    int numat = 0;
    const mater& m = sec_util::numat_material(numat, "SHELL5: NOT FOUND ASSOCIATED MATERIAL",
                                              "SHELL5: Invalid material association", {0, 5});
    ip(s::i_mat(l)) = numat;
    ip(s::i_type(l)) = m.mtype;
    const double given = c_input::getrea("THICKL", 1.0, "!LAYER THICKNESS ..................");
    double tl = given;
    if (percent) {
      tl = given * total / 100.0;
    } else {
      total += tl;
    }
    // A layer of no thickness is allowed (the total is checked below); a
    // negative one would weigh its layer negatively.
    if (!(tl >= 0.0)) runend("SHELL5: VERIFY LAYER THICKNESS");
    const double angle = c_input::getrea("ANGLE", 0.0, " ANGLE FROM COMP COORDS TO LA MAT 1");
    sum_rho += slot(m.prope, 5) * tl;
    r(s::r_tl(l)) = tl;
    r(s::r_angle(l)) = angle;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) cl(i, j) = slot(m.prope, 19 + i + 3 * (j - 1));
    const double th = angle * 0.017453292519943;
    rmatc3(cl, std::sin(th), std::cos(th));
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) r(s::r_c(l) + i - 1 + 3 * (j - 1)) = cl(i, j);
  }
  if (total == 0.0) runend("SHELL5: TOTAL THICKNESS OF THE LAYERS IS ZERO");
  r(s::r_thick) = total;
  r(s::r_minthi) = minthi;
  r(s::r_maxthi) = maxthi;
  r(s::r_dens) = sum_rho / total;

  // layers stacked from the bottom surface in card order
  double z = -total / 2.0;
  for (int l = 1; l <= n; ++l) {
    const double tl = r(s::r_tl(l));
    const double zl = z + tl / 2.0;
    z = zl + tl / 2.0;
    for (int k = 0; k < 9; ++k) {
      const double c = r(s::r_c(l) + k);
      r(s::r_dm + k) += tl * c;
      r(s::r_db + k) += tl * zl * zl * c;
    }
  }
  for (int k = 0; k < 9; ++k) {
    r(s::r_dm + k) /= total;
    r(s::r_db + k) /= total * total * total;
  }
}

}  // namespace vosk::mat_dba
