// The QUADL set list, the elements of a set with their Gauss-point slices
// and the copy of a set's counts.
#include "quadl/ele17_db.h"

#include <algorithm>
#include <utility>

#include "auxil/chain.h"
#include "input/runend.h"

namespace vosk::ele17_db {

ele17_set::~ele17_set() { drop_chain(next); }

void reset() { ini_ele17(head, tail); }

void ini_ele17(std::unique_ptr<ele17_set>& h, ele17_set*& t) {
  // The set list owns its sets through the head; the tail is a plain pointer into it and must be
  // cleared with it, or it would point at a destroyed set.
  h.reset();
  t = nullptr;
}

void add_ele17(std::unique_ptr<ele17_set> new_, std::unique_ptr<ele17_set>& h, ele17_set*& t) {
  append_chain(h, t, std::move(new_));
}

void srch_ele17(const std::unique_ptr<ele17_set>& h, ele17_set*& anter, ele17_set*& posic, std::string_view name,
                bool& found) {
  const std::string_view want = trim(name);
  posic = find_chain(h, anter, [want](const ele17_set& s) { return trim(s.sname) == want; });
  // A failed search leaves no predecessor behind, so both pointers are null when found is false.
  if (!posic) anter = nullptr;
  found = posic != nullptr;
}

// Unlinks and destroys the set at posic; both cursors are then nulled, since posic would dangle.
void del_ele17(std::unique_ptr<ele17_set>& h, ele17_set*& t, ele17_set*& anter, ele17_set*& posic) {
  std::unique_ptr<ele17_set> gone = unlink_chain(h, t, anter, posic);
  gone.reset();
  anter = nullptr;
  posic = nullptr;
}

void ini_ele17e(ele17_set& set) {
  set.elems.clear();
  set.dvol.clear();
  set.cartd.clear();
  set.stint.clear();
  set.gausv.clear();
}

// Appends one slice per element to each array, in element order. dvol, cartd and stint have a
// fixed stride, so position p locates the slice; gausv varies in length and needs gvoff, which
// must be read before gausv grows. With ngaus 4, an elastic element followed by a plastic one gets
// offsets 0 and 1, and the next starts at 21.
void add_ele17e(ele17_set& set, const ele17& e) {
  ele17& n = set.elems.emplace_back(e);
  n.geom = false;
  n.gvoff = set.gausv.size();
  const std::size_t ng = std::size_t(set.ngaus);
  set.dvol.resize(set.dvol.size() + ng, 0.0);
  set.cartd.resize(set.cartd.size() + std::size_t(set.ncart()), 0.0);
  set.stint.resize(set.stint.size() + 4 * ng, 0.0);
  set.gausv.resize(set.gausv.size() + (e.plast ? 5 * ng : 1), 0.0);
}

// Returns the 0-based position of the first match, or -1, which del_ele17e ignores.
int srch_ele17e(const ele17_set& set, int kelem) {
  for (std::size_t p = 0; p < set.elems.size(); ++p)
    if (set.elems[p].numel == kelem) return int(p);
  return -1;
}

void del_ele17e(ele17_set& set, int p) {
  if (p < 0 || p >= int(set.elems.size())) return;
  const std::size_t q = std::size_t(p), ng = std::size_t(set.ngaus);
  auto cut = [](std::vector<double>& v, std::size_t from, std::size_t n) {
    v.erase(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(from + n));
  };
  cut(set.dvol, q * ng, ng);
  cut(set.cartd, q * std::size_t(set.ncart()), std::size_t(set.ncart()));
  cut(set.stint, q * 4 * ng, 4 * ng);
  // The length is derived again from plast and ngaus, so neither may change after the element was
  // added.
  const std::size_t nv = set.elems[q].plast ? 5 * ng : 1;
  cut(set.gausv, set.elems[q].gvoff, nv);
  set.elems.erase(set.elems.begin() + p);
  // After the erase, q is the old successor. Removing the plastic element above moves offset 21
  // back to 1.
  for (std::size_t k = q; k < set.elems.size(); ++k) set.elems[k].gvoff -= nv;
}

// With indic 0 the arguments go into the set, with any other value the set fills them; the element
// arrays are not touched.
void comm17(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele17_set& elset, int& ngaus) {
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

}  // namespace vosk::ele17_db
