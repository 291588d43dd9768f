// The SOLID set list, the copy of a set's counts and the creation of its
// arrays.
#include "solid/ele05_db.h"

#include <algorithm>
#include <utility>

#include "input/runend.h"

namespace vosk::ele05_db {

ele05_set::~ele05_set() {
  std::unique_ptr<ele05_set> n = std::move(next);
  while (n) n = std::move(n->next);
}

void reset() {
  head.reset();
  tail = nullptr;
}

void ini_ele05(std::unique_ptr<ele05_set>& h, ele05_set*& t) {
  h.reset();
  t = nullptr;
}

void add_ele05(std::unique_ptr<ele05_set> new_, std::unique_ptr<ele05_set>& h, ele05_set*& t) {
  new_->next.reset();
  ele05_set* p = new_.get();
  if (!h)
    h = std::move(new_);
  else
    t->next = std::move(new_);
  t = p;
}

void srch_ele05(const std::unique_ptr<ele05_set>& h, ele05_set*& anter, ele05_set*& posic, std::string_view name,
                bool& found) {
  found = false;
  anter = nullptr;
  const std::string_view want = trim(name);
  for (ele05_set* p = h.get(); p; anter = p, p = p->next.get())
    if (trim(p->sname) == want) {
      found = true;
      posic = p;
      return;
    }
  anter = nullptr;
  posic = nullptr;
}

void del_ele05(std::unique_ptr<ele05_set>& h, ele05_set*& t, ele05_set*& anter, ele05_set*& posic) {
  std::unique_ptr<ele05_set>& link = anter ? anter->next : h;
  std::unique_ptr<ele05_set> gone = std::move(link);
  link = std::move(gone->next);
  if (t == posic) t = anter;
  dalloc05(gone);
  anter = nullptr;
  posic = nullptr;
}

void dalloc05(std::unique_ptr<ele05_set>& elset) { elset.reset(); }

void commv5(int indic, int& nelem, int& nreqs, int& narch, int& ngaus, std::string& elsnam, ele05_set& elset) {
  if (indic == 0) {
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.ngaus = ngaus;
  } else {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    ngaus = elset.ngaus;
  }
}

void instr5(rmat& strsg) {
  // b^-1 = I in rows 7-12, the second unit tensor of the rubber-like models
  // in rows 19-24 and its scalar in row 25.
  static constexpr double fresh[nstrsg] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
  double* c = strsg.data();
  const std::ptrdiff_t ncol = strsg.allocated() ? strsg.size(2) : 0;
  for (std::ptrdiff_t k = 0; k < ncol; ++k, c += nstrsg) std::copy(fresh, fresh + nstrsg, c);
}

void point5(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape, rarr3& deriv,
            rmat& strsg) {
  const int ne = std::max(nelem, 0), ng = std::max(ngaus, 0);
  lnods.allocate(8, ne);
  matno.allocate(ne);
  ngrqs.allocate(std::max(nreqs, 0));
  strsg.allocate(nstrsg, ne * ng);
  shape.allocate(8, ng);
  deriv.allocate(8, 3, ng);
  instr5(strsg);
}

}  // namespace vosk::ele05_db
