// Small NBST sets for the tests: elements given by label, section position
// and nodes, appended to the module's list with their pointer array.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "nbst/ele13_db.h"

namespace vosk::testkit {

struct nbst_elem {
  int label;
  std::array<int, 6> lnods;  // vertices, then the patch entries
  int matno = 1;
};

inline ele13_db::ele13_set& nbst_set(const std::string& name, const std::vector<nbst_elem>& elems) {
  auto s = ele13_db::new_ele13();
  s->sname = name;
  for (const nbst_elem& es : elems) {
    auto e = ele13_db::new_ele13e();
    e->numel = es.label;
    e->matno = es.matno;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = es.lnods[std::size_t(i - 1)];
    ele13_db::add_ele13e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  ele13_db::updatepelems13(*s);
  ele13_db::ele13_set& r = *s;
  ele13_db::add_ele13(std::move(s), ele13_db::head, ele13_db::tail);
  return r;
}

}  // namespace vosk::testkit
