// Set input of the TETRA type: the option card and the element cards of a
// set read from the data file (INPUT) and the set rebuilt from a restart
// dump (RESTAR). The switches of the nodal-averaged form (ele04_db::nodvo,
// ele04_db::stab) are kept for the whole model.
#include <algorithm>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tetra/ele04_db.h"

namespace vosk {

namespace ele04_db {

namespace {

int whole(int k) { return c_input::card_integer(lispa0::param(k), "ELMD04"); }

// A material whose stress is its 3-D elastic matrix (type 5, and type 7
// unless RIGID) needs that matrix: orthotropic data without the third
// direction leave it empty, and the elements would have no stiffness.
void tetra_elastic_matrix(const mat_dba::mater& m) {
  const bool needs = m.mtype == 5 || (m.mtype == 7 && m.matdef(2) != 1);
  if (needs && !mat_dba::has_c6(m))
    runend("ELMD04: MATERIAL " + std::to_string(m.matno) + " HAS NO THREE-DIMENSIONAL ELASTIC MATRIX");
}

// The section of a card: a solid section whose base material is one a
// TETRA point integrates; a layered section (no base material) whose layers
// keep internal variables takes layers of types 5, 7 and 92 only. The
// nodal-averaged form evaluates every node with the elastic-plastic model
// of type 1, so its sets take one material of that type.
void tetra_section(const mat_dba::section& sec, bool nodal) {
  if (sec.secty != 0) runend("ELMD04: Invalid sect. type for TETRA");
  if (sec.mabas >= 0) {
    const int t = sec.mtbas->mtype;
    if (t != 1 && t != 5 && t != 6 && t != 7 && t != 92) runend("ELMD04: Invalid Mat. type for TETRA");
    if (nodal && t != 1) runend("TETRA: nodal averaging needs material type 1, use STANDA");
    tetra_elastic_matrix(*sec.mtbas);
    return;
  }
  if (nodal) runend("TETRA: nodal averaging needs material type 1, use STANDA");
  const int nlayr = sec.iprop.allocated() && sec.iprop.size() >= 3 ? sec.iprop(1) : 0;
  if (nlayr <= 0 || sec.iprop(3) == 0) return;  // the linear (homogenised) path only
  for (int l = 1; l <= nlayr; ++l) {
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    if (m.mtype != 5 && m.mtype != 7 && m.mtype != 92)
      runend("ELMD04: LAYER MATERIAL " + std::to_string(m.matno) + " IS OF A TYPE TETRA LAYERS DO NOT TAKE");
    tetra_elastic_matrix(m);
  }
}

}  // namespace

// One card per element: label, section number, the labels of its four
// nodes and up to three Euler angles (degrees; those not given are 0). The
// section is looked up for the first card and whenever the number changes.
void elmd04(int& nelem, ele04_list& heade, int iwrit, bool nodal) {
  npo_db::need_space_coordinates("ELMD04", "TETRA");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  ELEMENT MAT           NODE NUMBERS " + std::string(10, ' ') + "angles");
  }
  bool first = true;
  int secno = 0, matno = 0;
  for (;;) {
    c_input::listen("ELMD04");
    if (c_input::closes_block("ENDELE", "ELMD04", c_input::card_named("ELEMENT"))) return;
    // label, section, four nodes and up to three angles, by position
    c_input::numbers_only("ELMD04", c_input::card_named("ELEMENT"), 6, 9);
    ++nelem;
    ele04 e;
    e.numel = whole(1);
    const int isec = whole(2);
    if (first || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELMD04: Invalid Section Number used");
      tetra_section(*sec, nodal);
      secno = isec;
      first = false;
    }
    e.matno = matno;
    for (int i = 1; i <= 4; ++i) e.lnods(i) = whole(2 + i);
    for (int j = 1; j <= 3; ++j) e.angle(j) = lispa0::param(6 + j);
    if (iwrit == 1) {
      std::string line = fmt::I(e.numel, 13) + fmt::I(isec, 8);
      for (int i = 1; i <= 4; ++i) line += fmt::I(e.lnods(i), 7);
      for (int j = 1; j <= 3; ++j) line += fmt::F(e.angle(j), 10, 4);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= 4; ++i) {
      const int label = e.lnods(i);
      e.lnods(i) = label > 0 ? chnode_quiet(label) : 0;
      // an element on a node that does not exist has no geometry
      if (e.lnods(i) == 0) runend("ELMD04: NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
    }
    add_ele04e(std::move(e), heade);
  }
}

}  // namespace ele04_db

namespace {

using namespace ele04_db;

// The option card of a new set, in the order of its values.
void tetra_options(ele04_set& set) {
  c_input::listen("INPD04");
  c_input::stop_at_element_card("INPD04");
  const int nnode = c_input::getint("NNODE", 4, " NUMBER OF ELEMENT NODES (4 ONLY)..");
  if (nnode != 4) runend("TETRA: NNODE must be 4");
  set.nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  if (set.nreqs < 0) runend("TETRA: NREQS MUST NOT BE NEGATIVE");
  set.angdf(1) = c_input::getrea("ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.angdf(2) = c_input::getrea("BETA", 0.0, " Second Euler Angle from X and Orth");
  set.angdf(3) = c_input::getrea("GAMMA", 0.0, " Third Euler Angle from X and Ortho");
  if (c_input::exists("STANDA")) {
    set.nodvo = false;
    wline(lispa0::lures, "STANDARD Approximation Strain) will be used");
  } else {
    set.nodvo = true;
    wline(lispa0::lures, "Volume Approximation based on neighbours will be used");
    ele04_db::nodvo = true;
    const double s = c_input::getrea("STABIL", ele04_db::stab, " Stabiliztion factor");
    // the factor splits the deviatoric stress between nodes and elements
    if (!(s >= 0.0 && s <= 1.0)) runend("TETRA: STABIL must be between 0 and 1");
    ele04_db::stab = s;
  }
  set.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler");
  // a factor of zero or less would give the set a step of zero or less
  if (!(set.btscal > 0.0)) runend("TETRA: BTSCAL must be positive");
  set.small = c_input::exists("SMALL");
  if (set.small) wline(lispa0::lures, " Green strains will be used if possible");
}

void tetra_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  int nelem = 0, nreqs = 0, narch = 0;
  bool found = false;
  ele04_set *anter = nullptr, *posic = nullptr;
  srch_ele04(sets, anter, posic, name, found);

  std::unique_ptr<ele04_set> fresh;
  ele04_set* set = posic;
  if (found) {
    // A continued set: no option card, no requests; the new element cards
    // extend it.
    comm04(1, nelem, nreqs, narch, name, *set);
    set->lside = !set->nodvo;
  } else {
    fresh = std::make_unique<ele04_set>();
    set = fresh.get();
    set->gauss = false;
    tetra_options(*set);
    nreqs = set->nreqs;
    set->lside = !set->nodvo;
    set->ngrqs.deallocate();
    nelem = 0;
    narch = 0;
    ini_ele04e(set->elems);
  }

  elmd04(nelem, set->elems, iwrit, set->nodvo);
  set->prepared = false;
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPD04", name, set->ngrqs.data(), nreqs, 1,
                             [&](int label) { return c_input::holds_label(set->elems, label); });
  }
  comm04(0, nelem, nreqs, narch, name, *set);
  if (fresh) {
    add_ele04(std::move(fresh));
    ++nelms;
  }
}

}  // namespace

void inpd04(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    tetra_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    ele04_db::rest04_set(elsnam);
  else
    runend("INPD04: NON-EXISTENT TASK .");
}

}  // namespace vosk
