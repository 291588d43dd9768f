// The SHELQ set and element lists, the quadrature tables, the plastic
// arrays of an element, the activation of a set's nodes, its contact
// surface and the renumbering of its nodes.
#include "shelq/ele06_db.h"

#include <algorithm>
#include <string>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "mainp/set_lists.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele06_db {

void reset() {
  sets.clear();
  posgp = {};
  shape = {};
}

void fill_tables() {
  // The decimal value of the program, not the double nearest to 1/sqrt(3).
  constexpr double b = 0.577350269189626;
  const double ab[2] = {-b, b};
  int g = 0;
  for (const double xi : ab)
    for (const double eta : ab) {
      ++g;
      posgp(1, g) = xi;
      posgp(2, g) = eta;
      shape(1, g) = (1.0 - xi) * (1.0 - eta) / 4.0;
      shape(2, g) = (1.0 + xi) * (1.0 - eta) / 4.0;
      shape(3, g) = (1.0 + xi) * (1.0 + eta) / 4.0;
      shape(4, g) = (1.0 - xi) * (1.0 + eta) / 4.0;
    }
}

bool plastic_section(const mat_dba::section& sec) {
  return sec.mabas >= 0 && sec.mtbas && sec.mtbas->matdef(3) > 1 && sec.secdef(3) < 3;
}

int section_layers(const mat_dba::section& sec) {
  return sec.iprop.allocated() && sec.iprop.size() >= 1 ? sec.iprop(1) : 1;
}

void make_plastic_arrays(ele06& e, const mat_dba::section& sec) {
  e.ehist.deallocate();
  e.strap.deallocate();
  e.stres.deallocate();
  if (!plastic_section(sec)) return;
  e.ehist.allocate(5, 4);
  if (sec.secdef(3) == 0) {
    const int nlayr = section_layers(sec);
    e.strap.allocate(6 * nlayr, 4);
    e.stres.allocate(5 * nlayr * 4);
  } else {
    e.strap.allocate(8, 4);
  }
}

// ---- lists ----

void add_ele06(std::unique_ptr<ele06_set> set) { sets.push_back(std::move(set)); }

ele06_set* srch_ele06(std::string_view name, ele06_set** anter) { return find_named_set(sets, name, anter); }

void del_ele06(ele06_set* set) { erase_set(sets, set); }

// ---- small set tasks ----

void acvdf6(imat& ifpre, ele06_list& heade) {
  npo_db::need_three_translations(ifpre, "ACVDF6", "SHELQ");
  // The two rotations are rows 4 and 5.
  if (ifpre.size(1) < 5) runend("ACVDF6: SHELQ ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE (NDOFN = 5)");
  lvec& naeul = npo_db::naeul;
  for (const ele06& e : heade)
    for (int i = 1; i <= 4; ++i) {
      const int n = e.lnods(i);
      if (ifpre(1, n) == 1)
        for (int j = 1; j <= 5; ++j) ifpre(j, n) = 0;
      if (n <= naeul.size()) naeul(n) = true;
    }
}

void surf06(const ele06_list& heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const ele06& e : heade) {
    if (k++ >= nelem) break;
    auto seg = surf_db::new_seg();
    for (int i = 1; i <= 4; ++i) seg->nodes(i) = e.lnods(i);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

void updlo6(ele06_set& elset, const ivec& oldlb) {
  ele06_list kept;
  kept.reserve(elset.elems.size());
  for (ele06& e : elset.elems) {
    bool whole = true;
    for (int i = 1; i <= 4 && whole; ++i) {
      const int o = e.lnods(i);
      const int n = o >= 1 && o <= oldlb.size() ? chnode_quiet(oldlb(o)) : 0;
      // An element whose node is gone would gather node 0.
      if (n == 0) whole = false;
      e.lnods(i) = n;
    }
    if (whole) kept.push_back(std::move(e));
  }
  elset.elems.swap(kept);
  elset.nelem = int(elset.elems.size());
  elset.reqpos.clear();
}

}  // namespace vosk::ele06_db
