// The SHREV set and element lists, the arrays of an element, the activation
// of a set's nodes, its contact surface and the renumbering of its nodes.
#include "shrev/ele09_db.h"

#include <algorithm>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "mainp/set_lists.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele09_db {

void reset() { sets.clear(); }

bool plastic_section(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  return sec.mtbas && sec.mtbas->matdef(3) > 1;
}

ele09 new_ele09e(const ele09_set& set, int matno, bool plastic) {
  ele09 e;
  e.matno = matno;
  e.lnods.allocate(set.nnode);
  e.phil.allocate(std::max(1, std::abs(set.axesc)));
  e.jac.allocate(set.ngaus);
  e.r0.allocate(set.ngaus);
  e.sede0.allocate(set.ngaus);
  e.sedef.allocate(set.ngaus);
  e.stra0.allocate(set.nstre, set.ngaus);
  e.stres.allocate(set.nstre, set.ngaus);
  if (plastic) {
    e.ehist.allocate(5, set.ngaus);
    e.strap.allocate(set.nstre, set.ngaus);
  }
  return e;
}

void size_tables(ele09_set& set) {
  set.posgp.allocate(set.ngaus);
  set.weigh.allocate(set.ngaus);
  set.shape.allocate(set.nnode, set.ngaus);
  set.deriv.allocate(set.nnode, set.ngaus);
}

// ---- lists ----

void add_ele09(std::unique_ptr<ele09_set> set) { sets.push_back(std::move(set)); }

ele09_set* srch_ele09(std::string_view name, ele09_set** anter) { return find_named_set(sets, name, anter); }

void del_ele09(ele09_set* set) { erase_set(sets, set); }

// ---- small set tasks ----

void acvdf9(imat& ifpre, const ele09_list& heade, lvec& naeul) {
  // x, y and the rotation are rows 1 to 3.
  npo_db::need_two_translations(ifpre, "ACVDF9", "SHREV");
  if (ifpre.size(1) < 3) runend("ACVDF9: SHREV ELEMENTS NEED A ROTATION A NODE (NDOFN = 3)");
  for (const ele09& e : heade)
    for (int i = 1; i <= e.lnods.size(); ++i) {
      const int n = e.lnods(i);
      for (int j = 1; j <= 3; ++j) ifpre(j, n) = 0;
      if (n <= naeul.size()) naeul(n) = true;
    }
}

void surf09(const ele09_list& heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const ele09& e : heade) {
    if (k++ >= nelem) break;
    auto seg = surf_db::new_seg();
    // For three nodes the segment joins the first end node and the middle node.
    seg->nodes(1) = e.lnods(1);
    seg->nodes(2) = e.lnods(2);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

void updlo9(ele09_set& set, const ivec& oldlb) {
  ele09_list kept;
  kept.reserve(set.elems.size());
  for (ele09& e : set.elems) {
    bool whole = true;
    for (int i = 1; i <= e.lnods.size(); ++i) {
      const int o = e.lnods(i);
      const int n = o >= 1 && o <= oldlb.size() ? chnode_quiet(oldlb(o)) : 0;
      // An element whose node is gone would gather node 0.
      if (n == 0) whole = false;
      e.lnods(i) = n;
    }
    if (whole) kept.push_back(std::move(e));
  }
  set.elems.swap(kept);
  set.nelem = int(set.elems.size());
}

}  // namespace vosk::ele09_db
