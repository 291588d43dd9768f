// The section cache of the force loops of the shells with rotations.
#include "shelq/shell_section.h"

#include <algorithm>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"

namespace vosk {

namespace {

// rprop from position k on; the constants a section kind does not read lie
// beyond its properties, and zeros stand for them.
const double* section_values(const mat_dba::section& sec, int k) {
  static constexpr double none[40] = {};
  return k >= 1 && k <= sec.rprop.size() ? sec.rprop.data() + (k - 1) : none;
}

}  // namespace

void shell_section::load(int m) {
  if (m == matno) return;
  matno = m;
  const mat_dba::section& sec = *mat_dba::psecs(m).p;
  matty = sec.secdef(3);
  plast = ele06_db::plastic_section(sec);
  nlayr = ele06_db::section_layers(sec);
  thico = sec.rprop(1);
  const int np = matty == 0 ? std::min(sec.secdef(2), 11) : 20;
  dmatx = section_values(sec, 5);
  props = section_values(sec, np);
}

void shell_collapsed_point(std::string_view family, int numel, int g, int& istop) {
  wline(lispa0::lures, " " + std::string(family) + " element" + fmt::I(numel, 8) + " Gauss point" + fmt::I(g, 2) +
                           ": the director lies in the surface, no thickness ratio");
  istop = 1;
}

}  // namespace vosk
