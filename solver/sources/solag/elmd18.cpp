// The element cards of a SOLAG set.
#include <memory>
#include <string>

#include "input/c_input.h"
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

}  // namespace

// One card per element: label, section number, the labels of nodes 1 to 8
// and up to three Euler angles (degrees; those not given are 0). The section
// is looked up for the first card and whenever the number changes.
void elmd18(int& nelem, std::unique_ptr<ele18>& heade, ele18*& taile, int iwrit, int ngaus, bool shell, bool stabl) {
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
      // A layered section (no base material) has its layer materials
      // checked by the section input.
      if (sec->mabas >= 0 && !solag_material(sec->mtbas->mtype)) runend("ELMD18: Invalid Mat. type for SOLAG");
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
