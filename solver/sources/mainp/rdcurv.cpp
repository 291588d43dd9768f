// rdcurv: one curve definition of the data file, appended to the curve list.
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

// One key of the CURVE_DATA card and the parameter slot it fills.
struct curve_key {
  int slot;
  const char* key;
  double defau;
  const char* prompt;  // a leading '!' makes the key compulsory
};

// The type's own keys, in slot order.
std::vector<curve_key> keys_of(int ltype) {
  switch (ltype) {
    case 1:
      return {{5, "CONST", 1.0, " Function Value .... <A> .........."}};
    case 2:
      return {{5, "CONST", 0.0, " Medium Value ...... <A> .........."},
              {6, "AMPLI", 1.0, " Amplitude ......... <B> .........."},
              {7, "FREQ", 0.0, "!Circular Frequency. <W> .........."},
              {8, "PHASE", 0.0, " Init angular phase. <PHASE> ......"}};
    case 4:
    case 5:
      return {{5, "AMPLI", 1.0, " Amplitude ......... <A> .........."},
              {6, "FREQ", 0.0, "!Circular Frequency  <W> .........."}};
    case 7:
      return {{5, "AMPLI", 1.0, " Amplitude ......... <A> .........."},
              {6, "FREQ", 0.0, "!Duration of slope part <FREQ> ...."}};
    case 8:
      return {{5, "CONST", 0.0, " Constant part ..... <A> .........."},
              {6, "AMPLI", 1.0, " Amplitude ......... <B> .........."},
              {7, "FREQ", 0.0, "!Frequency ......... <W> .........."},
              {8, "PHASE", 0.0, " Initial phase <PHASE> ............"}};
    case 9:
      return {{5, "CONST", 1.0, " Constant part ..... <A> .........."},
              {6, "AMPLI", 0.0, "!Amplitude [%] of inc. <B> ........"},
              // The evaluator takes the duration from slot 7 and the start
              // of the increment from slot 8.
              {8, "STINC", 0.0, "!Start time of increm. <TC> ......."},
              {7, "FREQ", 0.0, "!Duration of increment <W> ........"}};
    case 10:
      return {{5, "AMPLI", 1.0, " Initial Amplitude . <A> .........."},
              {6, "FREQ", 0.0, "!Duration of decay . <W> .........."}};
    case 11:
      return {{5, "CONST", 0.0, " Constant part ..... <A> .........."},
              {6, "AMPLI", 1.0, " Amplitude of funct. <B> .........."},
              {7, "FREQ", 0.0, "!Frequency ........  <W> .........."}};
    case 12:
      return {{5, "TANGT", 1.0, " Tangent Value ..... <C> .........."}};
    case 20:
      return {{5, "CONST", 0.0, " Medium Value ...... <A> .........."},
              {6, "AMPLI", 1.0, " Amplitude ......... <B> .........."},
              {7, "FREQ", 1.0, " Circular Frequency. <W> .........."},
              {8, "PHASE", 0.0, " Init angular phase. <PHASE> ......"}};
    default:
      return {};
  }
}

// Number of parameters of a type (type 3 is counted from its samples).
int dim_of(int ltype) {
  switch (ltype) {
    case 1:
    case 12:
      return 5;
    case 2:
    case 8:
    case 9:
    case 20:
      return 8;
    case 4:
    case 5:
    case 7:
    case 10:
      return 6;
    case 11:
      return 7;
    default:
      return 0;
  }
}

}  // namespace

void rdcurv(std::string_view stype, std::string_view curname) {
  c_input::listen("RDCUR1");
  if (!c_input::exists("CURVED")) runend("RDCUR1: CURVE_DATA CARD EXPECTED");

  const int ltype = c_input::getint("LTYPE", 0, "!Time Function Type ...............");
  int numpts = 0;
  double phase = 0.0;
  int dim = 0;
  if (ltype == 3) {
    numpts = c_input::getint("NUMPTS", 0, "!Number of Sample Points ..........");
    phase = c_input::getrea("PHASE", 0.0, " Initial phase <PHASE> ............");
    // The layout of a curve defined by points has no room for an empty curve.
    if (numpts < 1) runend("RDCURV: A CURVE DEFINED BY POINTS NEEDS A SAMPLE POINT");
    if (numpts > (std::numeric_limits<int>::max() - 5) / 2) runend("RDCURV: TOO MANY SAMPLE POINTS");
    dim = 2 * numpts + 5;
  } else if (ltype == 6) {
    runend("RDCURV: CURVE TYPE 6 not ALLOWED.");
  } else {
    dim = dim_of(ltype);
    if (dim == 0) runend("RDCUR1: ERROR IN CURVE TYPE .......");
  }

  double use = 0.0;
  const std::string_view st = trim(stype);
  if (st == "VELOC")
    use = -1.0;
  else if (st == "FORCE")
    use = 1.0;
  else if (st == "COUTP")
    use = 0.0;
  else
    runend("RDCURV: not recognizable STYPE");

  auto c = std::make_unique<curv_db::curpar>();
  c->name = std::string(trim(curname.substr(0, std::min<std::size_t>(curname.size(), curv_db::namelen))));
  c->dim = dim;
  std::array<double, 9> head{};  // slots 1..8 of the types with keys
  head[1] = ltype;
  head[2] = use;

  if (ltype != 3) {
    head[3] = c_input::getrea("START", 0.0, " Starting Time ..... <T0> .........");
    head[4] = c_input::getrea("END", ltype == 12 ? 1.0e20 : 1.0e9, " Ending Time ....... <TEND> .......");
    for (const curve_key& k : keys_of(ltype)) head[k.slot] = c_input::getrea(k.key, k.defau, k.prompt);
    if (ltype == 20) {
      // A parameter named by an earlier curve: minus one million times that
      // curve's position in the list tells the evaluator where to look.
      const std::array<std::pair<int, const char*>, 4> named{
          {{5, "FCONST"}, {6, "FAMPLI"}, {7, "FFREQ"}, {8, "FPHASE"}}};
      for (const auto& [slot, key] : named) {
        bool found = false;
        const std::string name = c_input::get_name(key, {.founds = &found});
        if (!found) continue;
        int k = 0;
        curv_db::curpar* aux = nullptr;
        curv_db::find_curv(name, k, aux, curv_db::nlcur);
        head[slot] = -1.0e6 * k;
      }
    }
    c->vec.allocate(dim);
    for (int i = 1; i <= dim; ++i) c->vec(i) = head[i];
  } else {
    // Samples in card order, each shifted by the phase; kept until all are
    // read, so a count that the cards do not bear out allocates nothing big.
    std::vector<std::pair<double, double>> samples;
    for (int i = 1; i <= numpts; ++i) {
      c_input::listen("RDCUR1");
      double t = 0.0, v = 0.0;
      // A sample line holds one time and one value, bare or after the keys
      // TIME and VALUE. Any other card means a sample is missing: taken as
      // a sample, the next card (a node line of the set) would be lost.
      const std::string which = " (SAMPLE " + std::to_string(i) + " OF NUMPTS = " + std::to_string(numpts) + ")";
      if (lispa0::nnwor > 0) {
        const bool tkey = c_input::exists("TIME"), vkey = c_input::exists("VALUE");
        if (!tkey && !vkey) runend("RDCUR1: THE CURVE ENDS BEFORE ITS LAST SAMPLE POINT" + which);
        if (!tkey || !vkey || lispa0::nnwor != 2 || lispa0::nnpar != 2)
          runend("RDCUR1: Error in the curve input.");
        t = c_input::getrea("TIME", 0.0, "!-Time Instant  .....................");
        v = c_input::getrea("VALUE", 0.0, "!-Function Value at Time Instant ...");
      } else {
        if (lispa0::nnpar != 2) runend("RDCUR1: A SAMPLE LINE HOLDS ONE TIME AND ONE VALUE" + which);
        t = lispa0::param(1);
        v = lispa0::param(2);
      }
      if (phase != 0.0) t += phase;
      // The evaluation searches the samples by ascending time; two equal
      // times make a jump.
      if (!samples.empty() && !(t >= samples.back().first))
        runend("RDCURV: THE TIMES OF A CURVE DEFINED BY POINTS MUST NOT DECREASE");
      samples.emplace_back(t, v);
    }
    const int iwrit = outp_db::iwrit;
    if (iwrit == 1) {
      if (phase != 0.0)
        wline(lispa0::lures, " Note that curve was phased " + fmt::E(phase, 12, 4) + " seconds, as requested");
      for (int i = 1; i <= numpts; ++i)
        wline(lispa0::lures, "  Sample Point " + fmt::I(i, 9) + " TIME " + fmt::E(samples[i - 1].first, 12, 4) +
                                 " VALUE " + fmt::E(samples[i - 1].second, 12, 4));
      wline(lispa0::lures, "");
      wline(lispa0::lures, "");
    }
    c->vec.allocate(dim);
    c->vec(1) = ltype;
    c->vec(2) = use;
    c->vec(3) = samples.front().first;
    c->vec(4) = samples.back().first;
    c->vec(5) = 1.0;
    for (int i = 1; i <= numpts; ++i) {
      c->vec(2 * i + 4) = samples[i - 1].first;
      c->vec(2 * i + 5) = samples[i - 1].second;
    }
  }

  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
  ++curv_db::nlcur;
  wline(lispa0::lures, "");
  wline(lispa0::lures, "");
}

}  // namespace vosk
