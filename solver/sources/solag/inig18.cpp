// Initial Gauss-point values of a SOLAG set (task INIGAU, initial18.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_initial_values.h"
#include "matdb/mat_dba.h"
#include "solag/initial18.h"

namespace vosk::ele18_db {

namespace {

constexpr const char* solag_inig_tag = "INIG18";

void solag_inig_line(std::string_view text) { wline(lispa0::lures, text); }

// The internal variables of an element that a block writes into: made
// (nvare, ngaus) of zeros when it has none; rows 1 to 7 and a column per
// point must exist.
rmat& solag_inig_variables(ele18& e, int ngaus) {
  if (!e.gausv.allocated()) {
    const mat_dba::section& sec = *mat_dba::psecs(e.matno).p;
    const int nvare = sec.iprop.size() >= 2 ? sec.iprop(2) : 0;
    if (nvare < 7) runend("INIG18: section has fewer than 7 internal variables");
    e.gausv.allocate(nvare, ngaus);
  }
  if (e.gausv.size(1) < 7 || e.gausv.size(2) < ngaus) runend("INIG18: section has fewer than 7 internal variables");
  return e.gausv;
}

// The point number read where point ig belongs: a different one stops the
// run.
void solag_inig_point(int point, int ig) {
  if (point == ig) return;
  solag_inig_line(" inconsistent data,");
  solag_inig_line("      Read :" + fmt::I(point, 3));
  solag_inig_line("  Expected :" + fmt::I(ig, 3));
  runend("INIG18: Error reading internal vars");
}

// NVARE on the element card of an INTERN block: each point of the element
// is then one free-format list of its number and NVARE values (rows 1 to
// NVARE), over as many continued lines as it takes, as the card export
// writes them. 0 without it.
int solag_inig_rows() {
  int pos = 0;
  double v = 0.0;
  if (!c_input::exists("NVARE", pos, v)) return 0;
  const int n = c_input::card_integer(v, solag_inig_tag);
  if (n < 1) runend("INIG18: NVARE MUST BE POSITIVE");
  return n;
}

void solag_inig_point_list(rmat& gausv, int ig, int nvare, int iwrit) {
  rvec list(1 + nvare);
  int n = 0;
  c_input::rdfrre(solag_inig_tag, list, n, 1 + nvare);
  if (n != 1 + nvare)
    runend("INIG18: GAUSS POINT " + std::to_string(ig) + " GIVES " + std::to_string(n - 1) +
           " VALUES, NVARE = " + std::to_string(nvare));
  const double p = list(1);
  solag_inig_point(p == std::trunc(p) && std::abs(p) < 1.0e9 ? int(p) : -1, ig);
  for (int k = 1; k <= nvare; ++k) gausv(k, ig) = list(k + 1);
  if (iwrit > 0) {
    std::string line = fmt::I(ig, 10);
    for (int k = 1; k <= std::min(nvare, 7); ++k) line += fmt::E(gausv(k, ig), 12, 4);
    solag_inig_line(line);
  }
}

// One INTERN (stress false) or STRESS (stress true) block up to its end
// card.
void solag_inig_block(ele18* heade, int nelem, int ngaus, int iwrit, bool stress) {
  namespace d = rf_inig_detail;
  static constexpr std::array<const char*, 7> strain_words = {"BI11", "BI22", "BI33", "BI12", "BI13", "BI23", "EFPST"};
  static constexpr std::array<const char*, 7> stress_words = {"SXX", "SYY", "SZZ", "SXY", "SXZ", "SYZ", "EFPST"};
  const std::array<const char*, 7>& words = stress ? stress_words : strain_words;
  if (iwrit > 0) {
    std::string head = " Elemnt GP ";
    const char* shown[6] = {"SXX", "SYY", "SZZ", "SXY", "SXZ", "S23"};
    for (int k = 0; k < 6; ++k) head += stress ? std::string(shown[k]) + fmt::X(9) : std::string(words[k]) + fmt::X(8);
    solag_inig_line(head + "EFPST");
  }
  ele18* after = nullptr;  // the search for the next label starts here
  for (;;) {
    c_input::listen(solag_inig_tag);
    if (c_input::exists(stress ? "ENDSTR" : "ENDINT")) return;
    const int label = d::value_int("NUMEL", 1, "INIG18");
    if (iwrit > 0) solag_inig_line(fmt::I(label, stress ? 7 : 8));
    ele18* e = d::find(heade, nelem, after, label);
    if (!e) {
      solag_inig_line(" element label not found " + fmt::I(label, 6));
      runend("INIG14: Element label not found !!.");
    }
    after = e->next ? e->next.get() : heade;
    const int nvare = stress ? 0 : solag_inig_rows();
    rmat& gausv = solag_inig_variables(*e, ngaus);
    if (nvare > gausv.size(1))
      runend("INIG18: NVARE = " + std::to_string(nvare) + " OF ELEMENT " + std::to_string(label) +
             " EXCEEDS THE " + std::to_string(gausv.size(1)) + " INTERNAL VARIABLES OF ITS SECTION");
    for (int ig = 1; ig <= ngaus; ++ig) {
      if (nvare > 0) {
        solag_inig_point_list(gausv, ig, nvare, iwrit);
        continue;
      }
      c_input::listen(solag_inig_tag);
      // The keyword form names what it sets; the positional form gives the
      // point and at least six values.
      const bool keywords = c_input::exists(words[0]);
      if (!keywords && lispa0::nnpar < 7) runend("INIG18: Error reading internal vars");
      solag_inig_point(d::value_int("GP", 1, "INIG18"), ig);
      // Value k (0 .. 6) goes to stint row k + 1 (stresses) or gausv row
      // k + 1; the effective plastic strain always to gausv row 7.
      auto slot = [&](int k) -> double& { return stress && k < 6 ? e->stint(k + 1, ig) : gausv(k + 1, ig); };
      for (int k = 0; k < 7; ++k) {
        if (keywords) {
          int posit = 0;
          double v = 0.0;
          if (c_input::exists(words[std::size_t(k)], posit, v)) slot(k) = v;
        } else {
          slot(k) = lispa0::param(k + 2);
        }
      }
      if (iwrit > 0) {
        std::string line = fmt::I(ig, 10);
        for (int k = 0; k < 7; ++k) line += fmt::E(slot(k), 12, 4);
        solag_inig_line(line);
      }
    }
  }
}

}  // namespace

void inig18(ele18* heade, int nelem, int ngaus, int iwrit, int& plstr, bool& comgv) {
  solag_inig_line("");
  solag_inig_line("  I N I T I A L   C O N D I T I O N S ");
  solag_inig_line("");
  c_input::listen(solag_inig_tag);
  if (c_input::exists("ZEROAL")) {
    int k = 0;
    for (ele18* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      e->gausv.deallocate();
      e->stint = {};
      e->st2pk = {};
    }
    plstr = 0;
    if (c_input::exists("UPDATE")) comgv = false;
    return;
  }
  if (c_input::exists("INTERN")) {
    solag_inig_block(heade, nelem, ngaus, iwrit, false);
    plstr = 0;
  } else if (c_input::exists("STRESS")) {
    solag_inig_block(heade, nelem, ngaus, iwrit, true);
    plstr = 1;
  } else {
    c_input::backs = true;
  }
}

}  // namespace vosk::ele18_db
