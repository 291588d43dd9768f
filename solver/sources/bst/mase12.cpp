// The mesh block of a BST set in the complete-result mesh file (task WRTPOS):
//   1  12, nelem, set name S30
//   2  3, 1, 13 + n_u, 0        (n_u user output values of the first
//                                 element's section when it has user groups)
//   3  number of user groups     (only with user groups)
//   4  per group: type, dim, seven names S15 (only with user groups)
//   5  per element: section number, labels of lnods(1:6) (0: no patch node)
//   6  per element: the angle, 0.0
// The third value of record 2 is the number of reals of the set's element
// records on the element-results file.
#include <string_view>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

namespace {

constexpr int mase12_unit = 17;
constexpr std::string_view failure = " error while writing to the disk";

void put(const fio::record& r) {
  if (fio::write_record(mase12_unit, r) != 0) runen2(failure);
}

}  // namespace

void mase12(ele12_set& elset, double angle) {
  const ele12_list& list = elset.elems;
  // The user groups come from the first element's section; a set without
  // elements has none.
  const mat_dba::section* first = list.empty() ? nullptr : mat_dba::psecs(list.front().matno).p;
  const int ngrup = first && first->secdef(4) > 0 ? first->secdef(4) : 0;
  const int nuser = ngrup > 0 ? first->secdef(5) : 0;

  fio::record r;
  put(r.i4(12).i4(int(list.size())).text(elset.sname, 30));
  r.clear();
  put(r.i4(3).i4(1).i4(13 + nuser).i4(0));
  if (ngrup > 0) {
    r.clear();
    put(r.i4(ngrup));
    int k = 0;
    for (const mat_dba::postv* g = first->postp.get(); g && k < ngrup; g = g->next.get(), ++k) {
      r.clear();
      r.i4(g->type).i4(g->dim);
      for (const std::string& name : g->name) r.text(name, 15);
      put(r);
    }
  }

  int matno = 0, secno = 0;
  for (const ele12& e : list) {
    if (e.matno != matno) {
      matno = e.matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int k = 1; k <= 6; ++k) r.i4(e.lnods(k) > 0 ? npo_db::label(e.lnods(k)) : 0);
    put(r);
  }
  for (std::size_t k = 0; k < list.size(); ++k) {
    r.clear();
    put(r.r8(angle));
  }
}

}  // namespace vosk::ele12_db
