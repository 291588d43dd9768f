// Set input of the SHELQ type: the option card and the element cards of a
// set read from the data file (INPUT), the automatic nodal systems of a new
// set, and the set rebuilt from a restart dump (RESTAR).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"
#include "shelq/shell_kernels.h"

namespace vosk {

namespace ele06_db {

namespace {

int card_int6(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA6"); }

// The section of an element card: a SHELL4 section. The layer rules cover
// one to five layers.
const mat_dba::section& shelq_section(int isec, int& matno) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(isec, found, sec, &matno);
  if (!found) runend("SHELQ:  Invalid Section Number used");
  if (sec->secty != 14) runend("SHELQ : Invalid sect. type for SHELQ");
  if (sec->secdef(3) == 0 && section_layers(*sec) > 5)
    runend("SHELQ: SECTION " + std::to_string(isec) + " HAS " + std::to_string(section_layers(*sec)) +
           " LAYERS, AT MOST 5 ARE INTEGRATED");
  return *sec;
}

}  // namespace

void elmda6(int& nelem, ele06_list& heade, int iwrit) {
  npo_db::need_space_coordinates("ELMDA6", "SHELQ");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      Element     Secc         Node Numbers             angle  ");
  }
  int secno = -1, matno = 0;
  const mat_dba::section* sec = nullptr;
  for (;;) {
    c_input::listen("ELMDA6");
    if (c_input::closes_block("ENDELE", "ELMDA6", c_input::card_named("ELEMENT"))) return;
    // label, section, four nodes and the optional angle
    c_input::numbers_only("ELMDA6", c_input::card_named("ELEMENT"), 6, 7);
    ++nelem;
    ele06 e;
    e.numel = card_int6(1);
    const int isec = card_int6(2);
    if (isec != secno || !sec) {
      sec = &shelq_section(isec, matno);
      secno = isec;
    }
    int labels[4];
    for (int i = 0; i < 4; ++i) labels[i] = card_int6(3 + i);
    e.matno = matno;
    e.angle = lispa0::param(7);
    if (iwrit == 1) {
      std::string line = fmt::I(e.numel, 13) + fmt::I(isec, 8);
      for (const int l : labels) line += fmt::I(l, 7);
      line += fmt::F(e.angle, 14, 4);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= 4; ++i) e.lnods(i) = rf_vertex_node(labels[i - 1], e.numel, "ELMDA6");
    make_plastic_arrays(e, *sec);
    heade.push_back(std::move(e));
  }
}

}  // namespace ele06_db

namespace {

using namespace ele06_db;

// The option card of a new set.
void shelq_options(ele06_set& set, bool& euler) {
  c_input::listen("INPDA6");
  c_input::stop_at_element_card("INPDA6");
  const int nreqs = c_input::getint("NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY .");
  if (nreqs < 0) runend("INPDA6: NREQS MUST NOT BE NEGATIVE");
  set.nreqs = nreqs;
  euler = c_input::exists("EULER");
  if (euler) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      Automatic Evaluation of Local Nodal Systems Selected");
    wline(lispa0::lures, "");
  }
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(3);
}

void shelq_input(int& nelem, rmat& eule0, rmat& euler, const rmat& coord, int iwrit, std::string_view elsnam,
                 int& nelms) {
  const std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  ele06_set* set = srch_ele06(name);
  std::unique_ptr<ele06_set> fresh;
  bool automatic = false;
  if (set) {
    // A continued set: no option card, no requests, no nodal systems; its
    // new elements have no geometry yet, which the next GAUSSC computes.
    set->gauss = false;
  } else {
    fresh = std::make_unique<ele06_set>();
    set = fresh.get();
    set->sname = name;
    shelq_options(*set, automatic);
    set->narch = 0;
  }
  int count = int(set->elems.size());
  elmda6(count, set->elems, iwrit);
  set->nelem = count;

  if (automatic) {
    std::vector<int> lnods;
    lnods.reserve(4 * set->elems.size());
    for (const ele06& e : set->elems)
      for (int i = 1; i <= 4; ++i) lnods.push_back(e.lnods(i));
    nodnor(int(set->elems.size()), 4, lnods.data(), coord, eule0, euler);
  }
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, set->nreqs, set->ngrqs, iwrit);
    // four points an element
    c_input::requests_in_set("INPDA6", name, set->ngrqs.data(), set->nreqs, 4,
                             [&](int label) { return c_input::holds_label(set->elems, label); });
    add_ele06(std::move(fresh));
    ++nelms;
  }
  nelem = set->nelem;
}

}  // namespace

void inpda6(std::string_view task, int& nelem, rmat& eule0, rmat& euler, const rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms) {
  ele06_db::fill_tables();
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    shelq_input(nelem, eule0, euler, coord, iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    ele06_db::rest06_set(elsnam);
    const ele06_db::ele06_set* s = ele06_db::srch_ele06(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
    nelem = s ? s->nelem : 0;
  } else {
    runend("INPD06: NON-EXISTENT TASK .        ");
  }
}

}  // namespace vosk
