// Set tasks whose logic the rotation-free shell families (LBST, TLBST,
// NBST) share: the walk of a dispatcher for a task that names one set, the
// output-skip code of a set, the surface of a set's triangles, the list of
// the sections a set uses, the labels of its vertices, the old label of a
// node number and the relabelling of a set of triangles.
#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "auxil/farray.h"
#include "input/runend.h"
#include "lbst/rotation_free_sets.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

// A task addressed to the set named elsnam, the sets given from first on:
// when found is already true (another set or type answered) nothing is
// looked at; otherwise, when answers, found becomes the comparison of each
// set's name with elsnam (both without trailing blanks), and the first set
// of that name gets op(set), which ends the walk. A task that does not
// answer (answers false) leaves found as it was.
template <class S, class Op>
void rf_named_walk(S* first, std::string_view elsnam, bool& found, bool answers, Op op) {
  const std::string_view want = trim(elsnam);
  for (S* s = first; s; s = s->next.get()) {
    if (found) return;
    const bool match = trim(s->sname) == want;
    if (answers) found = match;
    if (!match) continue;
    op(*s);
    return;
  }
}

// The weight a set adds to the output-skip count of its nodes: 0 without a
// skip list, 1 for a set in the list, -8 for any other set.
inline int rf_skip_code(std::string_view sname) {
  if (outp_db::nskip <= 0) return 0;
  const std::string_view name = trim(sname);
  for (int i = 1; i <= outp_db::nskip && i <= outp_db::skipnames.size(); ++i)
    if (trim(outp_db::skipnames(i)) == name) return 1;
  return -8;
}

// The segments of the current surface (made when there is none) become the
// first nelem triangles of the list, each a quadrilateral whose fourth node
// repeats the third; the surface's element count is nelem.
template <class E>
void rf_surface(const E* heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    auto seg = surf_db::new_seg();
    for (int i = 1; i <= 3; ++i) seg->nodes(i) = e->lnods(i);
    seg->nodes(4) = e->lnods(3);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

// Distinct section positions of the first nelem elements in order of first
// use, from secs(1) on; the entries after the last one stored keep what the
// caller put there (the export presets them and reads up to its marker).
// The vector grows, keeping its entries, when the set uses more sections
// than it has room for. An empty set writes nothing.
template <class E>
void rf_sections(const E* heade, int nelem, ivec& secs) {
  int stored = 0;
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (stored > 0 && e->matno == secs(stored)) continue;
    bool known = false;
    for (int j = 1; j < stored && !known; ++j) known = secs(j) == e->matno;
    if (known) continue;
    if (stored >= secs.size()) secs.resize(stored + 1);
    secs(++stored) = e->matno;
  }
}

// NODSET: meshmo_db::nodset gets the labels (label) of the vertices of the
// first nelem elements (their first nnode node entries), each once, in
// increasing internal number.
template <class E>
void rf_vertex_labels(int nelem, const E* heade, const ivec& label, int nnode = 3) {
  const int npoin = ctrl_db::npoin;
  std::vector<char> used(std::size_t(std::max(npoin, 0)) + 1, 0);
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int i = 1; i <= nnode; ++i) {
      const int n = e->lnods(i);
      if (n >= 1 && n <= npoin) used[std::size_t(n)] = 1;
    }
  meshmo_db::set_nodset(used, label);
}

// The label a node had before a renumbering; 0 (no node) for a number that
// was none, such as a vertex left 0 at input.
inline int rf_old_label(const ivec& oldlb, int n) { return n >= 1 && n <= oldlb.size() ? oldlb(n) : 0; }

// UPDLON of a set of triangles (S with origl, lside, nelem and the list
// fields of rf_set_list): after the node arrays were renumbered each vertex
// takes the internal number of its label (the vertex itself when the set
// holds labels, origl, else its old label oldlb). An element with a vertex
// that is no longer a node leaves the set. The vertices of a set that held
// labels are node numbers afterwards, so origl is cleared. With removals
// the neighbour data of the kept elements is cleared: it names list
// positions and patch nodes in the old numbering, and the next topology
// task rebuilds it. Without removals the patch nodes are translated too.
template <class S>
void rf_relabel(S& elset, const ivec& oldlb) {
  using E = typename std::remove_reference_t<decltype(*elset.head)>;
  using L = rf_set_list<S, E>;
  int kept = 0, removed = 0;
  E* anter = nullptr;
  E* e = elset.head.get();
  while (e) {
    bool whole = true;
    for (int i = 1; i <= 3 && whole; ++i) {
      const int lab = elset.origl ? e->lnods(i) : rf_old_label(oldlb, e->lnods(i));
      const int n = chnode(lab);
      if (n == 0)
        whole = false;
      else
        e->lnods(i) = n;
    }
    if (!whole) {
      L::del_e(elset.head, elset.tail, anter, e);
      ++removed;
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }

  if (removed > 0) {
    for (E* p = elset.head.get(); p; p = p->next.get()) {
      for (int j = 4; j <= 6; ++j) p->lnods(j) = 0;
      p->lside = {};
    }
    elset.nelem = kept;
    elset.lside = false;
    L::update_pelems(elset);
  } else {
    for (E* p = elset.head.get(); p; p = p->next.get())
      for (int j = 4; j <= 6; ++j)
        if (p->lnods(j) != 0) p->lnods(j) = chnode(rf_old_label(oldlb, p->lnods(j)));
  }
  elset.origl = false;
}

}  // namespace vosk
