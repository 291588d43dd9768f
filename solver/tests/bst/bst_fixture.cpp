/*
 * Builds BST models directly in the global databases and reads unformatted files back record by
 * record. An element's matno refers to a section by list position, and a set takes its elements
 * over by move. The references returned for sections and sets are usable only while the global
 * lists hold those objects.
 */
#include "bst_fixture.h"

#include <gtest/gtest.h>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::bst_test {

void nodes(std::initializer_list<int> labels) {
  ctrl_db::npoin = int(labels.size());
  npo_db::label = ivec(ctrl_db::npoin);
  npo_db::coord = rmat(3, ctrl_db::npoin);
  int n = 0;
  for (int l : labels) npo_db::label(++n) = l;
}

mat_dba::section& section(int secno, int secty, int nlayr, mat_dba::mater& m) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = m.matno;
  // Only the address is kept, so the material must outlive the section.
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->iprop(1) = nlayr;
  s->rprop = rvec(3);
  s->rprop(1) = 1.0;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

ele12 element(int label, int matno, std::initializer_list<int> lnods, int nvare, int nlayr) {
  ele12 e = ele12_db::new_ele12();
  e.numel = label;
  e.matno = matno;
  e.nvare = nvare;
  int k = 0;
  // Corners {1, 2, 3} fill positions 1 to 3; the others stay as new_ele12 left them.
  for (int n : lnods) e.lnods(++k) = n;
  e.gausv.allocate(nvare, nlayr);
  return e;
}

ele12_set& add_set(const std::string& name, std::vector<ele12> elems) {
  auto s = std::make_unique<ele12_set>();
  s->sname = name;
  for (ele12& e : elems) ele12_db::add_ele12e(std::move(e), s->elems);
  s->nelem = int(s->elems.size());
  // Bound before the move empties s; the set itself keeps its heap address.
  ele12_set& r = *s;
  ele12_db::add_ele12(std::move(s));
  return r;
}

std::vector<fio::record_in> records(const std::string& path) {
  const int unit = fio::free_unit();
  std::vector<fio::record_in> out;
  EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0) << path;
  for (;;) {
    fio::record_in r;
    const int st = fio::read_record(unit, r);
    if (st != 0) {
      // Status -1 ends the loop quietly; another nonzero status fails the test, yet the records
      // already read are returned.
      EXPECT_EQ(st, -1) << "broken record in " << path;
      break;
    }
    out.push_back(std::move(r));
  }
  fio::close(unit);
  return out;
}

}  // namespace vosk::bst_test
