#include "matdb/mat_check.h"

#include <string>
#include <string_view>

#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace M = slots::md;
namespace E = slots::ela;

std::string check_value(double v) {
  std::string s = fmt::ES(v, 12, 4);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

double check_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// What a constant must satisfy: positive, or a Poisson's ratio.
enum class check_kind { positive, poisson };

bool check_ok(check_kind kind, double v) {
  return kind == check_kind::positive ? v > 0.0 : (v > -1.0 && v < 0.5);  // false for NaN
}

[[noreturn]] void check_stop(const mater& mat, std::string_view key, check_kind kind, std::string_view what) {
  runend("INPMAT: material " + std::to_string(mat.matno) + ", " + std::string(key) +
         (kind == check_kind::positive ? " must be positive" : " must lie between -1 and 0.5") + " (" +
         std::string(what) + ")");
}

// A constant in slot k of a; for material type 4 the curve whose list
// position props(kcurve) holds (when not 0) is checked point by point.
void check_constant(const mater& mat, std::string_view key, check_kind kind, const rvec& a, int k, int kcurve = 0) {
  const int pos = kcurve > 0 ? int(check_slot(mat.props, kcurve)) : 0;
  if (pos > 0) {
    const curve* c = mat.chead.get();
    for (int j = 1; c && j < pos; ++j) c = c->next.get();
    if (c) {
      for (int i = 1; i <= c->np; ++i)
        if (!check_ok(kind, c->val(2, i)))
          check_stop(mat, key, kind,
                     "curve " + std::string(trim(c->name)) + " gives " + check_value(c->val(2, i)) + " at " +
                         check_value(c->val(1, i)));
      return;
    }
  }
  const double v = check_slot(a, k);
  if (!check_ok(kind, v)) check_stop(mat, key, kind, "it is " + check_value(v));
}

}  // namespace

void check_material_constants(const mater& mat) {
  const int t = mat.mtype;
  const ivec& d = mat.matdef;
  // Young's modulus and Poisson's ratio of the isotropic kinds (ISOTRO,
  // ELASYU) that read them from YOUNG and POISS (or SHEAR and BULK).
  const bool iso = d(M::elast) == 2 || d(M::elast) == 7;
  const bool elastic = t == 30 || (iso && (t == 1 || t == 2 || t == 3 || t == 4 || t == 7 || t == 8));
  const bool dens = t == 1 || t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 7 || t == 8 || t == 12 || t == 30;
  if (elastic) {
    check_constant(mat, "YOUNG", check_kind::positive, mat.prope, E::young, t == 4 ? 1 : 0);
    check_constant(mat, "POISS", check_kind::poisson, mat.prope, E::poiss, t == 4 ? 2 : 0);
  }
  if (dens) check_constant(mat, "DENS", check_kind::positive, mat.prope, E::dens);
  // heat capacity and conductivity of the thermal data
  if (d(M::therm) == 1 && t == 3) {
    check_constant(mat, "HCAPC", check_kind::positive, mat.props, 1);
    check_constant(mat, "HCOND", check_kind::positive, mat.props, 2);
  } else if (d(M::therm) == 1 && t == 4) {
    check_constant(mat, "HCAPC", check_kind::positive, mat.prope, 7, 7);
    check_constant(mat, "HCOND", check_kind::positive, mat.prope, 8, 8);
  }
}

void check_section_constants(const section& sec) {
  if (sec.secty == 13) {  // SHELL3
    const double v = check_slot(sec.rprop, slots::shell3::r_mass);
    if (!(v > 0.0))
      runend("INPMAT: section " + std::to_string(sec.secno) + ", DENSI must be positive (it is " + check_value(v) +
             ")");
  }
}

}  // namespace vosk::mat_dba
