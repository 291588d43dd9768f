// The SHELL1 and SHELL2 sections: thickness, integration layers, curve
// labels and, for SHELL2, the thickness-integrated stiffness of the material.
#include <string>

#include "input/fmt.h"
#include "input/strip.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"
#include "matdb/stre11.h"
#include "matdb/tfc_db.h"

namespace vosk::mat_dba {

namespace {

using sec_util::slot;

constexpr int sc_shell12_run_log = 55;

// Reads the next card; a POSTPR card opens the post-process block, any other
// card is put back for the caller.
void optional_postpr(section& sec, std::string_view reader) {
  c_input::listen(reader);
  if (c_input::exists("POSTPR")) {
    sec_util::read_postpr(sec, reader);
  } else {
    c_input::backs = true;
  }
}

}  // namespace

void sc_shel1(section& sec) {
  namespace s = slots::shell1;
  sec.secty = 11;
  c_input::listen("SHELL1");
  mater& m = sec_util::base_material(sec, "SHELL1: NOT FOUND ASSOCIATED MATERIAL",
                                     "SHELL1: Invalid material association", {2, 30});
  sec_util::size_arrays(sec, 4, 7);
  sec.rprop(s::r_thick) = c_input::getrea("THICK", 1.0, "!Thickness ........................");
  // A thickness that is not positive gives a negative or zero mass.
  if (!(sec.rprop(s::r_thick) > 0.0)) runend("SHELL1: VERIFY THICKNESS: SECTION " + std::to_string(sec.secno) + " HAS THICK = " + std::string(strip(fmt::G(sec.rprop(s::r_thick), 14, 5))) + ", IT MUST BE POSITIVE");
  sec.rprop(s::r_minthi) = c_input::getrea("MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  sec.rprop(s::r_maxthi) = c_input::getrea("MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  sec.iprop(s::i_nlayr) = c_input::getint("NLAYR", 4, " NUMBER OF LAYERS .................");
  if (sec.iprop(s::i_nlayr) <= 0) runend("SHELL1: VERIFY NUMBER OF LAYERS");
  if (m.mtype == 2) {
    const int sub = m.matdef(8);
    // the submodels of planar anisotropy work in material axes: Hill 1948
    // and 1990 from directional r-values (with a law or by points) and BBC 2003
    const bool flagged = sub == 9 || sub == 10 || sub == 12 || sub == 13 || sub == 14 || sub == 17 ||
                         sub == 19 || sub == 22 || sub == 24 || sub == 25 || sub == 26;
    sec.iprop(s::i_flag) = flagged ? 1 : 0;
  } else {
    sec.iprop(s::i_flag) = m.matdef(2) == 3 ? 1 : 0;
  }
  sec.iprop(s::i_lblflc) = c_input::getint("LBLFLC", 0, " FLC LABEL ........................");
  sec.iprop(s::i_lbltfc) = c_input::getint("LBLTFC", 0, " TFC LABEL ........................");
  if (m.mtype == 30) optional_postpr(sec, "SHELL1");
  rdflc(sec.iprop(s::i_lblflc));
  rdtfc(sec.iprop(s::i_lbltfc));
}

void sc_shel2(section& sec) {
  namespace s = slots::shell2;
  sec.secty = 12;
  c_input::listen("SHELL2");
  mater& m =
      sec_util::base_material(sec, "SHELL2: NOT FOUND ASSOCIATED MATERIAL",
                              "SHELL2: Invalid material association", {1, 4, 5, 6, 7, 8, 9, 91, 92, 30});
  const int nlayr = c_input::getint("NLAYR", 3, " NUMBER OF LAYERS .................");
  // counts that cannot be layers are refused before any array is sized from them
  if (nlayr < 0) runend("SHELL2: VERIFY NUMBER OF LAYERS");
  rvec x;
  if (nlayr > 0) sec_util::gauss_abscissae(nlayr, x);  // stops above 7 points
  sec_util::size_arrays(sec, 5, nlayr + 12);
  ivec& ip = sec.iprop;
  rvec& r = sec.rprop;
  ip(s::i_nlayr) = nlayr;
  r(s::r_thick) = c_input::getrea("THICK", 1.0, "!Thickness ........................");
  if (!(r(s::r_thick) > 0.0)) runend("SHELL2: VERIFY THICKNESS: SECTION " + std::to_string(sec.secno) + " HAS THICK = " + std::string(strip(fmt::G(r(s::r_thick), 14, 5))) + ", IT MUST BE POSITIVE");
  r(s::r_minthi) = c_input::getrea("MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  r(s::r_maxthi) = c_input::getrea("MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  r(s::r_minstr) = c_input::getrea("MINSTR", 0.0, " Minimum Strain for TTT integration.");
  if (nlayr == 0) runend("SHELL2: VERIFY NUMBER OF LAYERS");
  ip(s::i_lblflc) = c_input::getint("LBLFLC", 0, " FLC LABEL ........................");
  ip(s::i_lbltfc) = c_input::getint("LBLTFC", 0, " TFC LABEL ........................");
  ip(s::i_tshear) = c_input::exists("TSHEAR") ? 1 : 0;
  if (m.matdef(2) == 1) return;  // rigid: nothing more

  const double t = r(s::r_thick);
  const int type = m.mtype;
  if (type == 30) {
    optional_postpr(sec, "SHELL2");
  } else if (type == 9 || type == 91 || type == 92) {
    ip(s::i_nvar) = get_nvar(m, 1);
    r(s::r_minstr) = 5.0e-4;
    // the plane-stress coefficients of the mixture or of the fibre-stiffened
    // matrix; a type-91 material holds none and its stiffness slots stay 0
    if (type != 91)
      for (int i = 0; i < 4; ++i) r(s::r_dm + i) = t * slot(m.props, 1 + i);
  } else {
    const int yield = m.matdef(3), kin = m.matdef(5);
    int nvar = yield <= 1 ? 0 : 4;
    if (kin == 6 && type == 1) {
      if (yield > 1) nvar = 16;
    } else if (kin >= 2) {
      for (int unit : {lispa0::lures, sc_shell12_run_log}) {
        wline(unit, " **************** WARNING **************************");
        wline(unit, "");
        wline(unit, " kinematic hardening ignored for section type SHELL2");
      }
    }
    ip(s::i_nvar) = nvar;
    int first = 0;  // first slot of the material's plane-stress coefficients
    if ((type == 1 || type == 4 || type == 8) && m.matdef(2) > 1) first = 7;
    if (type == 5 || type == 7) first = 16;
    if (type == 6) first = 19;
    if (first > 0)
      for (int i = 0; i < 4; ++i) r(s::r_dm + i) = t * slot(m.prope, first + i);
    if (r(s::r_minstr) == 0.0) r(s::r_minstr) = 5.0e-4;
  }
  if (type != 30)
    for (int i = 0; i < 4; ++i) r(s::r_db + i) = r(s::r_dm + i) * t * t / 12.0;

  rdflc(ip(s::i_lblflc));
  rdtfc(ip(s::i_lbltfc));

  // transverse-shear factor of each layer from its Gauss abscissa
  for (int l = 1; l <= nlayr; ++l) {
    const double zeta = x(l) / 2.0;
    r(s::r_shear(l)) = (1.5 / t) * (4.0 * zeta * zeta - 1.0);
  }
  if (type == 7 || type == 92)
    sec_util::attach_groups(sec,
                            {{"Damage//Average", "Average_damage"}, {"Damage//Maximum", "Maximum_damage"}});
}

}  // namespace vosk::mat_dba
