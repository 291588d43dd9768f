// The curve block of a thermo-plastic material: named curves of a property
// against temperature and stress-strain curves at given temperatures, read
// onto the material's own curve list and temperature table.
#include <string>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

// Cards up to ENDCUR. A curve is a DEFINITION card and its point cards (TEMP
// and VALUE); a measure card (STRAIN and/or STRESS) before it makes it a
// stress-strain curve at the temperature TEMPER, with points STRAIN and
// STRESS, converted by conv_smeas to plastic strain and Cauchy stress.
//
// The temperature interpolation (inte_sscr) takes the stress-strain curves
// one after another in list order against mat.sstmp, so they must follow one
// another in the block with increasing temperatures; both are checked here.
// A modulus given by a curve (young = 0, curve cname) must be read before the
// first stress-strain curve, which is converted with its value at 0.
void rdtmpc(mater& mat, double young, std::string_view cname, double& yield, double& hards, int* first_ss) {
  mat.ncurv = 0;
  mat.sscur = 0;
  mat.sstmp = rvec(0);
  bool last_ss = false;  // the curve read last is a stress-strain curve
  for (;;) {
    c_input::listen("RDTMPC");
    if (c_input::exists("ENDCUR")) return;
    std::string_view namex = "TEMP", namey = "VALUE";
    std::string strain, stress;
    const bool ss = c_input::exists("STRAIN") || c_input::exists("STRESS");
    if (ss) {
      auto six = [](std::string s) { return s.substr(0, std::min<std::size_t>(s.size(), 6)); };
      strain = six(c_input::get_name("STRAIN", {.texts = "  Strain measure:", .defau = "EFFPLA"}));
      stress = six(c_input::get_name("STRESS", {.texts = "  Stress measure:", .defau = "CAUCHY"}));
      namex = "STRAIN";
      namey = "STRESS";
      if (mat.sscur > 0 && !last_ss)
        runend("RDTMPC: Stress-strain curves must follow one another in the block");
      ++mat.sscur;
      mat.sstmp.resize(mat.sscur);
      c_input::listen("RDTMPC");
    }
    if (!c_input::exists("DEFINI")) runend("RDTMPC: Curve definition expected ");
    auto c = detail::curve_head("RDTMPC");
    if (ss) {
      c->temp = c_input::getrea("TEMPER", 0.0, "!Temperature of Curve by Points ...");
      if (mat.sscur > 1 && !(c->temp > mat.sstmp(mat.sscur - 1)))
        runend("RDTMPC: Temperatures of the stress-strain curves must increase");
      mat.sstmp(mat.sscur) = c->temp;
    }
    const int n = c->np;
    c->val.allocate(3, n);
    detail::curve_points(c->val, n, namex, namey, "RDTMPC", "RDTMPC");
    curve* cur = c.get();
    add_cur(std::move(c), mat.chead, mat.ctail);
    ++mat.ncurv;
    last_ss = ss;
    if (!ss) continue;

    if (mat.sscur == 1 && first_ss) *first_ss = mat.ncurv;
    double e0 = young;
    if (young == 0.0) {
      const curve* ec = nullptr;
      int k = 0;
      find_cr(mat.chead.get(), ec, cname, mat.ncurv, k);
      int seg = 1;
      e0 = inte_cr(ec->val, ec->np, 0.0, seg);
    }
    conv_smeas(cur->val, n, e0, strain, stress);
    yield = cur->val(2, 1);
    hards = cur->val(3, 1);
  }
}

}  // namespace vosk::mat_dba
