// The section checks, the internal variables of new elements and the extra
// activation of the two plane triangle families.
#include "tr2d/tri2d_families.h"

#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::tri2d {

namespace {

// The section numbered isec and its position; the stops name the reader.
const mat_dba::section& solid_section(int isec, int& pos, const std::string& who) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(isec, found, sec, &pos);
  if (!found) runend(who + ": Invalid Section Number used");
  if (sec->secty != 0) runend(who + ": Invalid sect. type for SOLID");
  if (!sec->mtbas) runend(who + ": Invalid Section Number used");
  return *sec;
}

}  // namespace

card_section tr2d_family::section_of(int isec, bool eulrf) {
  card_section c;
  const mat_dba::section& sec = solid_section(isec, c.matno, cards_name);
  const mat_dba::mater& m = *sec.mtbas;
  if (m.mtype != 1 && m.mtype != 5 && m.mtype != 6 && m.mtype != 30) runend("ELMD20: Invalid Mat. type for TR2D");
  // the Eulerian form is the update of the von Mises mapping only
  if (eulrf && !(m.mtype == 1 && m.matdef(3) == 2))
    runend("ELMD20: EULFRM NEEDS A VON MISES MATERIAL OF TYPE 1");
  const bool plastic = m.matdef(3) >= 2;
  c.mises = m.matdef(3) == 2;
  if (m.mtype == 5 && plastic) runend("TR2D : Orthotropic and plastic Not possible");
  if (!plastic) return c;
  c.nvare = m.matdef(5) <= 1 ? 5 : 9;
  if (m.mtype == 1 && c.mises) ++c.nvare;
  if (m.mtype == 30) c.nvare += m.matdef(7);
  c.mises = c.mises && m.mtype == 1;
  return c;
}

void tr2d_family::variables(elem& e, const card_section& c, bool eulrf) {
  if (c.nvare == 0) return;
  e.gausv.allocate(c.nvare);
  e.gausv.fill(0.0);
  if (c.mises) mises_start(e.gausv, eulrf);
}

card_section ttr2d_family::section_of(int isec, bool eulrf) {
  card_section c;
  const mat_dba::section& sec = solid_section(isec, c.matno, cards_name);
  const mat_dba::mater& m = *sec.mtbas;
  if (m.mtype != 4) runend("ELTTR2D: Only Material 4 can be used");
  // what the family's forces cannot integrate stops here
  if (ctrl_db::ntype == 1) runend("ELMD19: TTR2D SETS ARE NOT AVAILABLE IN PLANE STRESS");
  if (!eulrf) runend("ELMD19: TTR2D SETS NEED THE EULERIAN FORMULATION (EULFRM)");
  // the family's stress update is the Eulerian von Mises mapping alone,
  // which keeps the elastic metric in the internal variables
  c.mises = m.matdef(3) == 2;
  if (!c.mises) runend("ELMD19: ONLY THE VON MISES YIELD FUNCTION (MISES) CAN BE USED");
  c.nvare = 6;
  return c;
}

void ttr2d_family::variables(elem& e, const card_section& c, bool eulrf) {
  if (c.nvare == 0) return;
  e.gausv.allocate(c.nvare);
  e.gausv.fill(0.0);
  e.strpl.allocate(5);
  e.strpl.fill(0.0);
  if (c.mises) mises_start(e.gausv, eulrf);
}

void ttr2d_family::activate_more(set& s) {
  if (!ctrl_db::therm) return;
  const int ndoft = ctrl_db::ndoft;
  for (const elem& e : s.elems)
    for (int k = 0; k < 3; ++k)
      for (int d = 1; d <= ndoft; ++d) npo_db::iftmp(d, e.lnods[std::size_t(k)]) = 0;
}

}  // namespace vosk::tri2d
