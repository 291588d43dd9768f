#include "lbst/rf_cards.h"

#include <cmath>
#include <limits>
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/stre14.h"

namespace vosk {

namespace {

constexpr rf_card_words rf_lbst_words = {"ELBSTL: Invalid Section Number used",
                                         "ELBSTL: Invalid sect. type for LBST", "ELLBST: Invalid mater type for LBST",
                                         "ELLBST"};

// Section isec (and its position in r.matno); a missing section stops.
mat_dba::section* rf_card_lookup(int isec, rf_card_section& r, std::string_view no_section) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(isec, found, sec, &r.matno);
  if (!found) runend(no_section);
  return sec;
}

mat_dba::section* rf_card_lookup(int isec, rf_card_section& r) {
  return rf_card_lookup(isec, r, rf_lbst_words.no_section);
}

}  // namespace

rf_card_section rf_section_of(int isec) { return rf_section_of(isec, rf_lbst_words); }

rf_card_section rf_section_of(int isec, const rf_card_words& w) {
  rf_card_section r;
  mat_dba::section* sec = rf_card_lookup(isec, r, w.no_section);
  if (sec->secty != 12 && sec->secty != 13) runend(w.bad_type);
  r.sec = sec;
  r.nlayr = sec->iprop(1);
  if (sec->mabas >= 0 && sec->mtbas) {
    if (sec->mtbas->mtype == 4) runend(w.bad_material);
    // The plane-stress return of Yoshida-Uemori hardening measures its
    // surfaces with a quadratic norm: the Mises or the Hill 1948 function.
    const mat_dba::mater& m = *sec->mtbas;
    if (m.mtype == 1 && m.matdef(5) == 6 && m.matdef(3) != 2 && m.matdef(3) != 3)
      runend(std::string(w.user_material) + ": SECTION " + std::to_string(sec->secno) + ": MATERIAL " +
             std::to_string(m.matno) + ": YOSUEM IS INTEGRATED WITH THE MISES OR HILL48 YIELD FUNCTION ONLY");
    if (sec->mtbas->mtype == 30) r.nvar = sec->mtbas->matdef(7) + 3;
    // The output hook of a user material fills seven additional values.
    if (sec->mtbas->mtype == 30 && sec->secty == 12 && (sec->secdef(4) > 0 ? sec->secdef(5) : 0) < 7)
      runend(std::string(w.user_material) + ": SECTION " + std::to_string(sec->secno) +
             ": A USER MATERIAL NEEDS 7 ADDITIONAL OUTPUT VALUES");
  }
  return r;
}

rf_card_section rf_thermal_section_of(int isec) {
  rf_card_section r;
  mat_dba::section* sec = rf_card_lookup(isec, r);
  if (sec->secty != 12) runend("ELBSTL: Invalid sect. type for LBST");
  if (sec->mabas < 0 || !sec->mtbas || sec->mtbas->mtype != 4) runend("ELTBSTL: Only Material 4 can be used");
  // The thermo-mechanical stress step integrates the yield functions of the
  // plane-stress routine with a constant, linear or Ludwik-Nadai hardening.
  const mat_dba::mater& m = *sec->mtbas;
  if (m.matdef(3) >= 2) {
    stre14_check(m.matdef(3), m.matno);
    const int law = m.matdef(4);
    if (law < 1 || law > 3)
      runend("ELTBSTL: SECTION " + std::to_string(sec->secno) + ": HARDENING LAW " + std::to_string(law) +
             " OF MATERIAL " + std::to_string(m.matno) + " IS NOT AVAILABLE FOR TLBST");
  }
  r.sec = sec;
  r.nlayr = sec->iprop(1);
  return r;
}

int rf_vertex_node(int label, int numel, std::string_view routine) {
  const int n = label > 0 ? chnode(label) : 0;
  if (n == 0)
    runend(std::string(routine) + ": ELEMENT " + std::to_string(numel) + " NAMES NODE " + std::to_string(label) +
           ", WHICH DOES NOT EXIST");
  return n;
}

int rf_local_axis(int locax) {
  int pos = 0;
  if (!c_input::exists("LOCAL", pos)) return locax;
  const double v = lispa0::param(pos);
  // The set's own card export writes the axis as a letter (LOCAL = X, Y or
  // Z); read back, the letter stands for axis 1, 2 or 3.
  if (v == 0.0 && pos < lispa0::maxpos) {
    const std::string_view w = trim(lispa0::words(pos + 1));
    if (w == "X" || w == "Y" || w == "Z") {
      c_input::take(pos + 1);
      return w[0] - 'X' + 1;
    }
  }
  // A value beyond the integers is invalid too (and shows as asterisks).
  const int axis = std::isfinite(v) && std::abs(v) < 2.0e9 ? int(v) : std::numeric_limits<int>::max();
  if (axis >= 1 && axis <= 3) return axis;
  wline(lispa0::lures, "");
  wline(lispa0::lures, "     Error in the definition of local system");
  wline(lispa0::lures, "     Invalid axis: " + fmt::I(axis, 3) + " Default value used (3)");
  return 3;
}

}  // namespace vosk
