// The boundary surfaces of a SOLAG set (tasks SURFAC and BOUNDA) and its
// connectivity for other modules (task SLNODS).
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "solag/ele18_db.h"
#include "solag/faces18.h"

namespace vosk::ele18_db {

namespace {

// The set's three surfaces: the top faces (6), the bottom faces (1) and the
// lateral faces (2 to 5), named after the set with "_A", "_B", "_C", each
// name cut to 30 characters. The surfaces are told apart by their place in
// the set's list, in this order, so that the names of a set of 29 or 30
// characters, which the cut makes equal, still give three surfaces.
constexpr const char* sf_suffix[3] = {"_A", "_B", "_C"};
int sf_surface_of(int face) { return face == 6 ? 0 : face == 1 ? 1 : 2; }

std::string sf_name(std::string_view sname, int which) {
  std::string n = std::string(trim(sname));
  const std::size_t lead = n.find_first_not_of(' ');
  n = lead == std::string::npos ? std::string() : n.substr(lead);
  n += sf_suffix[which];
  return n.substr(0, std::min<std::size_t>(30, n.size()));
}

// The set's three surfaces, made on the first call and emptied on the
// others.
std::array<cont_srf*, 3> sf_named_surfaces(ele18_set& s) {
  if (!s.surfhead)
    for (int i = 0; i < 3; ++i) {
      auto srf = surf_db::new_srf();
      srf->sname = sf_name(s.sname, i);
      surf_db::add_srf2(std::move(srf), s.surfhead, s.surftail);
    }
  for (cont_srf* srf = s.surfhead.get(); srf; srf = srf->next.get()) {
    surf_db::delete_seg(srf->head, srf->tail);
    srf->nelem = 0;
  }
  std::array<cont_srf*, 3> out{};
  cont_srf* srf = s.surfhead.get();
  for (int i = 0; i < 3 && srf; ++i, srf = srf->next.get()) out[std::size_t(i)] = srf;
  return out;
}

}  // namespace

// The free faces of the active elements, in element and face order, into
// the scratch surface, then copied into the set's three surfaces; the side
// nodes are the nodes of the lateral faces in order of first appearance,
// then zeros up to ic_nrow entries. Two faces match only when their four
// nodes coincide, so a face beside a finer element (hanging nodes) stays
// free on both sides. Needs a current node-to-element table.
void surf18(ele18_set& eset) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& out = *surf_db::surfa;
  out.initialminthickness = eset.initialminthickness;
  out.minelementlengthallowed = eset.minelementlengthallowed;

  // Face links by position and face: (position across, its face).
  const int np = std::min(std::max(eset.nelem, 0), int(eset.pelems.size()));
  std::vector<int> work(std::size_t(12) * std::size_t(np), 0);
  auto links = [&](const ele18&, int p, int f, int i) -> int& {
    return work[(std::size_t(p - 1) * 6 + std::size_t(f - 1)) * 2 + std::size_t(i - 1)];
  };
  const face_table t(eset);
  for (int k = 1; k <= t.nrow; ++k) {
    if (t.ic(1, k) == 0) continue;
    each_free_face(t, k, links, [&](int ia, int pa, const ele18& a, int f) {
      link_first(t, k, ia + 1, pa, f, 1, links,
                 [&](const ele18& b, int pb, int g) { return links(b, pb, g, 1) == 0 && face_on_face(a, f, b, g, 4); });
    });
  }

  surf_db::delete_seg(out.head, out.tail);
  int nseg = 0;
  for (int p = 1; p <= np; ++p) {
    const ele18* e = eset.pelems(p).p;
    if (!e || !e->active) continue;
    for (int f = 1; f <= 6; ++f) {
      if (links(*e, p, f, 1) != 0) continue;
      auto seg = surf_db::new_seg();
      seg->face = std::int8_t(f);
      for (int c = 1; c <= 4; ++c) seg->nodes(c) = face_node(*e, c, f);
      surf_db::add_seg(std::move(seg), out.head, out.tail);
      ++nseg;
    }
  }
  out.nelem = nseg;

  const std::array<cont_srf*, 3> named = sf_named_surfaces(eset);
  for (const srf_seg* s = out.head.get(); s; s = s->next.get()) {
    cont_srf* to = named[std::size_t(sf_surface_of(s->face))];
    if (!to) continue;
    auto copy = surf_db::new_seg();
    copy->frees = s->frees;
    copy->face = s->face;
    copy->nodes = s->nodes;
    surf_db::add_seg(std::move(copy), to->head, to->tail);
    ++to->nelem;
  }

  const int npoin = std::max(ctrl_db::npoin, 0);
  std::vector<char> taken(std::size_t(npoin) + 1, 0);
  out.sidenodes.allocate(std::max(eset.ic_nrow, 0));
  int nside = 0;
  if (const cont_srf* lateral = named[2])
    for (const srf_seg* s = lateral->head.get(); s; s = s->next.get())
      for (int c = 1; c <= 4; ++c) {
        const int n = s->nodes(c);
        if (n < 1 || n > npoin || taken[std::size_t(n)] || nside >= out.sidenodes.size()) continue;
        taken[std::size_t(n)] = 1;
        out.sidenodes(++nside) = n;
      }
}

// Column l of lnods takes the nodes of the l-th element of the list; the
// columns of inactive elements are not written. With reorder each active
// element is first renumbered so that its thickness (faces 1 to 6) lies
// along its shortest edge direction in the reference coordinates: s (edge
// 1-2), t (2-3) or q (2-6), the shortest non-zero squared length, a tie
// keeping the earlier direction, s when all three are 0. The renumbering is
// written back into the element.
void slno18(int nelem, int nnode, ele18* heade, imat& lnods, bool reorder) {
  const int ne = std::max(nelem, 0);
  if (!lnods.allocated() || lnods.size(1) != nnode || lnods.size(2) != ne) lnods.allocate(nnode, ne);
  static constexpr int along_s[8] = {1, 4, 8, 5, 2, 3, 7, 6};
  static constexpr int along_t[8] = {4, 3, 7, 8, 1, 2, 6, 5};
  const rmat& x = npo_db::coord;
  auto dist2 = [&](int a, int b) {
    double d = 0.0;
    for (int i = 1; i <= 3; ++i) {
      const double h = x(i, b) - x(i, a);
      d += h * h;
    }
    return d;
  };
  const int rows = std::min(nnode, 8);
  int l = 0;
  for (ele18* e = heade; e && l < ne; e = e->next.get()) {
    ++l;
    if (!e->active) continue;
    if (reorder) {
      const double len[3] = {dist2(e->lnods(1), e->lnods(2)), dist2(e->lnods(2), e->lnods(3)),
                             dist2(e->lnods(2), e->lnods(6))};
      int dir = 0;
      double best = std::numeric_limits<double>::max();
      for (int d = 0; d < 3; ++d)
        if (len[d] > 0.0 && len[d] < best) {
          best = len[d];
          dir = d;
        }
      if (dir < 2) {
        const int* order = dir == 0 ? along_s : along_t;
        const fvec<int, 8> old = e->lnods;
        for (int k = 1; k <= 8; ++k) e->lnods(k) = old(order[k - 1]);
      }
    }
    for (int i = 1; i <= rows; ++i) lnods(i, l) = e->lnods(i);
  }
}

}  // namespace vosk::ele18_db
