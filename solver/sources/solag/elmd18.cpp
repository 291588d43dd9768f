// The element cards of a SOLAG set.
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag/hexahedron_input.h"

namespace vosk::ele18_db {

namespace {

// Material types a SOLAG element can integrate.
bool solag_material(int mtype) {
  return mtype == 1 || mtype == 5 || mtype == 6 || mtype == 7 || mtype == 8 || mtype == 92;
}

// A material whose stress is its 3-D elastic matrix (type 5, and type 7
// unless RIGID) needs that matrix: orthotropic data without the third
// direction leave it empty, and the elements would have no stiffness.
void solag_elastic_matrix(const mat_dba::mater& m) {
  const bool needs = m.mtype == 5 || (m.mtype == 7 && m.matdef(2) != 1);
  if (needs && !mat_dba::has_c6(m))
    runend("ELMD18: MATERIAL " + std::to_string(m.matno) + " HAS NO THREE-DIMENSIONAL ELASTIC MATRIX");
}

// The materials of a section: the base material, or each layer's, which a
// SOLAG element integrates for types 5, 7 and 92 only.
void solag_section_materials(const mat_dba::section& sec) {
  if (sec.mabas >= 0) {
    if (!solag_material(sec.mtbas->mtype)) runend("ELMD18: Invalid Mat. type for SOLAG");
    solag_elastic_matrix(*sec.mtbas);
    return;
  }
  const int nlayr = sec.iprop.allocated() && sec.iprop.size() >= 1 ? sec.iprop(1) : 0;
  if (nlayr <= 0) runend("ELMD18: Invalid Mat. type for SOLAG");
  for (int l = 1; l <= nlayr; ++l) {
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    if (m.mtype != 5 && m.mtype != 7 && m.mtype != 92)
      runend("ELMD18: LAYER MATERIAL " + std::to_string(m.matno) + " IS OF A TYPE SOLAG LAYERS DO NOT TAKE");
    solag_elastic_matrix(m);
  }
}

}  // namespace

void input_family::check_section(const mat_dba::section& sec) { solag_section_materials(sec); }

std::unique_ptr<ele18> input_family::new_element(int ngaus, bool shell) {
  auto e = std::make_unique<ele18>();
  if (shell) {
    e->nfdas.allocate(2, 8, 4);
    e->jacin.allocate(2, 2, ngaus);
  }
  return e;
}

void elmd18(int& nelem, std::unique_ptr<ele18>& heade, ele18*& taile, int iwrit, int ngaus, bool shell, bool stabl) {
  hexahedron_input::element_cards<input_family>(nelem, heade, taile, iwrit, ngaus, shell, stabl);
}

}  // namespace vosk::ele18_db
