// The SPRISM module: its set and element lists, the copy of a set's counts,
// the set input, the completion of the twelve-node connectivity with the
// activation of the nodes, and the set services of the prism sets.
#include "sprism/ele26_db.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::ele26_db {

void reset() {
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele26(std::unique_ptr<ele26_set>& head, ele26_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ele26(std::unique_ptr<ele26_set> new_, std::unique_ptr<ele26_set>& head, ele26_set*& tail) {
  solid_shell::add_set(std::move(new_), head, tail);
}

void srch_ele26(const std::unique_ptr<ele26_set>& head, ele26_set*& anter, ele26_set*& posic, std::string_view name,
                bool& found) {
  found = solid_shell::find_set(head, anter, posic, name);
}

void del_ele26(std::unique_ptr<ele26_set>& head, ele26_set*& anter, ele26_set*& posic, ele26_set*& tail_) {
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele26e(std::unique_ptr<ele26>& head, ele26*& tail) {
  head.reset();
  tail = nullptr;
}

void new_ele26e(std::unique_ptr<ele26>& elm) { elm = std::make_unique<ele26>(); }

void add_ele26e(std::unique_ptr<ele26> new_, std::unique_ptr<ele26>& head, ele26*& tail) {
  solid_shell::add_element(std::move(new_), head, tail);
}

void srch_ele26e(const std::unique_ptr<ele26>& head, ele26*& anter, ele26*& posic, int kelem, bool& found) {
  found = solid_shell::find_element(head, anter, posic, kelem);
}

void del_ele26e(std::unique_ptr<ele26>& head, ele26*& tail, ele26* anter, ele26*& posic) {
  solid_shell::delete_element(head, tail, anter, posic);
}

std::unique_ptr<ele26> cut_ele26e(std::unique_ptr<ele26>& head, ele26*& tail, ele26* anter, ele26*& posic) {
  return solid_shell::cut_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm26(int indic, int& nnode, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele26_set& elset,
            int& ngaus, bool& quad) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
  if (indic != 0) {
    nnode = elset.nnode;
    quad = elset.quad;
  } else {
    elset.nnode = nnode;
    elset.quad = quad;
  }
}

void size26e(ele26& e, int nnode) {
  e.lnods.allocate(nnode);
  if (nnode == 12)
    e.cdq.allocate(4, 2, 3, 2);
  else
    e.cdq.allocate(3, 2, 1, 2);
}

void elmd26(int& nelem, std::unique_ptr<ele26>& heade, ele26*& taile, int iwrit, int /*ngaus*/, int nnode) {
  // The stresses of every thickness point are part of the record, zero at
  // creation: ngaus sizes nothing here.
  solid_shell::element_cards<family>(nelem, heade, taile, iwrit, nnode);
}

bool acvd26(imat& ifpre, ele26* heade, bool& lside, int nelem, int nnode) {
  bool changed = false;
  if (!lside && nnode == 12) changed = toar26(lside, nelem, heade);
  solid_shell::activate(ifpre, heade, 6, family::activation_name, family::type_name);
  return changed;
}

bool toar26(bool& lface, int nelem, ele26* heade) {
  std::vector<ele26*> elems;
  elems.reserve(std::size_t(std::max(nelem, 0)));
  for (ele26* e = heade; e && int(elems.size()) < nelem; e = e->next.get()) elems.push_back(e);
  const std::size_t n = elems.size();

  // The extra nodes before the search, then cleared: a side that has become
  // free keeps no neighbour from before.
  std::vector<std::array<int, 6>> before(n);
  for (std::size_t p = 0; p < n; ++p)
    for (int k = 0; k < 6; ++k) {
      before[p][std::size_t(k)] = elems[p]->lnods(7 + k);
      elems[p]->lnods(7 + k) = 0;
    }

  // Every side face by its sorted nodes, in element and side order; equal
  // keys keep that order, so the first element met on a face comes first.
  struct side_face {
    std::array<int, 4> key;
    int p, j;  // position in the list (from 0) and side (1 to 3)
  };
  std::vector<side_face> sides;
  sides.reserve(3 * n);
  for (std::size_t p = 0; p < n; ++p)
    for (int j = 1; j <= 3; ++j) {
      side_face s{{}, int(p), j};
      for (int k = 0; k < 4; ++k) s.key[std::size_t(k)] = elems[p]->lnods(face[j - 1][k]);
      std::sort(s.key.begin(), s.key.end());
      sides.push_back(s);
    }
  std::stable_sort(sides.begin(), sides.end(),
                   [](const side_face& a, const side_face& b) { return a.key < b.key; });

  // A face of three or more elements has no quadratic patch (a branched
  // sheet): the face met a third time first, in element and side order,
  // stops the run.
  const side_face* third = nullptr;
  for (std::size_t a = 0; a < sides.size();) {
    std::size_t b = a + 1;
    while (b < sides.size() && sides[b].key == sides[a].key) ++b;
    if (b - a >= 3) {
      const side_face& c = sides[a + 2];
      if (!third || c.p < third->p || (c.p == third->p && c.j < third->j)) third = &c;
    }
    a = b;
  }
  if (third) {
    std::string labels;
    for (int node : third->key) labels += " " + std::to_string(npo_db::label(node));
    runen3("TOAR26: side face shared by more than two elements:" + labels);
  }

  for (std::size_t a = 0; a + 1 < sides.size(); ++a) {
    if (sides[a + 1].key != sides[a].key) continue;
    ele26& e1 = *elems[std::size_t(sides[a].p)];
    ele26& e2 = *elems[std::size_t(sides[a + 1].p)];
    const int t = sides[a].j, u = sides[a + 1].j;
    const bool same_side = e1.lnods(face[t - 1][0]) == e2.lnods(face[u - 1][1]) &&
                           e1.lnods(face[t - 1][1]) == e2.lnods(face[u - 1][0]);
    if (same_side) {  // both bottoms on the same side of the sheet
      e1.lnods(6 + t) = e2.lnods(u);
      e1.lnods(9 + t) = e2.lnods(3 + u);
      e2.lnods(6 + u) = e1.lnods(t);
      e2.lnods(9 + u) = e1.lnods(3 + t);
    } else {  // the neighbour turned over: its bottom on the element's top side
      e1.lnods(6 + t) = e2.lnods(3 + u);
      e1.lnods(9 + t) = e2.lnods(u);
      e2.lnods(6 + u) = e1.lnods(3 + t);
      e2.lnods(9 + u) = e1.lnods(t);
    }
    ++a;
  }

  bool changed = false;
  for (std::size_t p = 0; p < n; ++p) {
    ele26& e = *elems[p];
    if (!e.gauss) continue;
    for (int k = 0; k < 6; ++k)
      if (e.lnods(7 + k) != before[p][std::size_t(k)]) {
        e.cdq_due = true;
        changed = true;
        break;
      }
  }
  lface = true;
  return changed;
}

// ---- the family description ----

std::unique_ptr<ele26> family::new_element(int nnode) {
  auto e = std::make_unique<ele26>();
  size26e(*e, nnode);
  return e;
}

void family::after_ngaus(ele26_set& set) {
  set.quad = c_input::exists("QUAD");
  if (set.quad) wline(lispa0::lures, " quadratic approach for in-plane components ...");
  set.nnode = set.quad ? 12 : 6;
  set.lface = !set.quad;
}

void family::appended(ele26_set& set) {
  if (set.nnode == 12) set.lface = false;
}

void family::check_material(const mat_dba::section& sec) { solid_shell::check_solid_material<family>(sec); }

void family::check_layers(const mat_dba::section& sec) { solid_shell::check_solid_layers<family>(sec); }

// The set record: nelem, nnode, nreqs, narch, ngaus, gauss, small, lface,
// plstr, angdf, quad, locax, btscal, psg, isg.
void family::read_restart(ele26_set& set) {
  const std::string s4 = "RECORD S4 OF THE SPRISM SET " + set.sname;
  fio::record_in r = rrec(51, input_name);
  rest_require(r.length() == 108, input_name, s4, "A RECORD OF ANOTHER LENGTH");
  set.nelem = r.i4();
  set.nnode = r.i4();
  set.nreqs = r.i4();
  set.narch = r.i4();
  set.ngaus = r.i4();
  set.gauss = r.l4();
  set.small = r.l4();
  set.lface = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.quad = r.l4();
  set.locax = r.i4();
  set.btscal = r.r8();
  r.reals(set.psg.data(), 4);
  r.ints(set.isg.data(), 4);
  solid_shell::check_restart_set(set, input_name, s4);
  rest_range(input_name, s4, "NODES OF AN ELEMENT", set.nnode, set.quad ? 12 : 6, set.quad ? 12 : 6);
}

// The header: nelem, nnode, ngaus, angdf, small, quad, locax; a new set
// has no geometry and, with QUAD, its neighbours still to find.
void family::read_import(fio::record_in& r, ele26_set& set) {
  set.gauss = false;
  set.lface = false;
  set.nelem = r.i4();
  set.nnode = r.i4();
  set.ngaus = r.i4();
  set.angdf = r.r8();
  set.small = r.l4();
  set.quad = r.l4();
  set.locax = r.i4();
  if (set.nnode != (set.quad ? 12 : 6))
    runend("INPD26: THE EXPORT FILE GIVES " + std::to_string(set.nnode) + " NODES AN ELEMENT FOR A SET " +
           (set.quad ? "WITH" : "WITHOUT") + " QUAD");
  set.nreqs = 0;
  set.narch = 0;
  set.btscal = 1.0;
}

void family::no_set_to_overwrite() { runen3(" Old set to overwrite does not exist"); }

// ---- set services ----

void surf26(const ele26* heade, int nelem) { solid_shell::boundary_faces(heade, nelem, solid_shell::prism_faces, 5); }

void nods26(int nelem, const ele26* heade, const ivec& label) { solid_shell::node_labels(nelem, 6, heade, label); }

void slno26(int nelem, int /*nnode*/, const ele26* heade, imat& lnods) {
  solid_shell::connectivity(nelem, heade, lnods, 6);
}

void secd26(const ele26* heade, int nelem, ivec& secs) { solid_shell::sections(heade, nelem, secs); }

void updl26(ele26_set& elset, const ivec& oldlb) {
  const int removed = solid_shell::relabel(elset, oldlb, 6);
  if (removed > 0) {
    elset.lface = false;
    // The extra nodes keep their old numbers until the next search clears
    // them, so that search cannot tell which of them changed: every element
    // with geometry gets its in-plane derivatives again.
    if (elset.nnode == 12)
      for (ele26* e = elset.head.get(); e; e = e->next.get())
        if (e->gauss) {
          e->cdq_due = true;
          elset.gauss = false;
        }
    return;
  }
  if (elset.nnode != 12) {
    elset.lface = false;
    return;
  }
  for (ele26* e = elset.head.get(); e; e = e->next.get())
    for (int i = 7; i <= 12; ++i)
      if (e->lnods(i) != 0) e->lnods(i) = solid_shell::renumbered(e->lnods(i), oldlb);
}

}  // namespace vosk::ele26_db

namespace vosk {

void inpd26(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  solid_shell::inpd<ele26_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
