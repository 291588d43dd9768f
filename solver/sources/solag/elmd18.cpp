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

// One card per element: label, section number, the labels of nodes 1 to 8
// and up to three Euler angles (degrees; those not given are 0). The section
// is looked up for the first card and whenever the number changes.
void elmd18(int& nelem, std::unique_ptr<ele18>& heade, ele18*& taile, int iwrit, int ngaus, bool shell, bool stabl) {
  npo_db::need_space_coordinates("ELMD18", "SOLAG");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  ELEMENT MAT           NODE NUMBERS " + std::string(10, ' ') + "angles");
  }
  bool first = true;
  int secno = 0, matno = 0;
  for (;;) {
    c_input::listen("ELMD18");
    if (c_input::exists("ENDELE")) return;
    // Label, section, 8 node labels and up to three angles.
    c_input::numbers_only("ELMD18", c_input::card_named("ELEMENT"), 10, 13);
    ++nelem;
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = c_input::card_integer(lispa0::param(1), "ELMD18");
    const int isec = c_input::card_integer(lispa0::param(2), "ELMD18");
    if (first || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELMD18: Invalid Section Number used");
      if (sec->secty != 0) runend("ELMD18: Invalid sect. type for SOLID");
      solag_section_materials(*sec);
      secno = isec;
      first = false;
    }
    e->matno = matno;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = c_input::card_integer(lispa0::param(2 + i), "ELMD18");
    for (int j = 1; j <= 3; ++j) e->angle(j) = lispa0::param(10 + j);
    if (shell) {
      // The solid-shell form keeps only the first angle, about the normal.
      e->nfdas.allocate(2, 8, 4);
      e->jacin.allocate(2, 2, ngaus);
      e->angle(2) = 0.0;
      e->angle(3) = 0.0;
    }
    if (stabl) {
      e->stabe = {};
      e->bmthg = {};
    }
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 10) + fmt::I(isec, 3);
      for (int i = 1; i <= 8; ++i) line += fmt::I(e->lnods(i), 7);
      for (int j = 1; j <= 3; ++j) line += fmt::F(e->angle(j), 10, 4);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= 8; ++i) {
      const int label = e->lnods(i);
      e->lnods(i) = chnode_quiet(label);
      // An element on a node that does not exist has no geometry.
      if (e->lnods(i) == 0) runend("ELMD18: NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
    }
    add_ele18e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele18_db
