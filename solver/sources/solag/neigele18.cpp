// Face neighbours of the elements of a SOLAG set, across shared faces and
// across faces whose finer side carries hanging nodes, and the alignment of
// the node numbering along the through-thickness stacks.
//
// Every candidate pair of faces is found through the node-to-element table
// (elements that share a node, faces that meet at it), so the work grows
// with the number of elements, never with its square.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/faces18.h"

namespace vosk::ele18_db {

namespace {

// New local node k of an element turned within its bottom and top faces
// takes the old node nb_turn_rows(k, r); rows 1 to 3 for an element entered
// through face 1 with the anchor at corner 2, 3 or 4 of that face, rows 4
// to 6 through face 6. Corner 1 of the entry face moves to the anchor.
constexpr fmat<int, 8, 6> nb_turn_rows{{4, 1, 2, 3, 8, 5, 6, 7,  3, 4, 1, 2, 7, 8, 5, 6,  2, 3, 4, 1, 6, 7, 8, 5,
                                     2, 3, 4, 1, 6, 7, 8, 5,  3, 4, 1, 2, 7, 8, 5, 6,  4, 1, 2, 3, 8, 5, 6, 7}};

// hang[k]: the column of nar_db::nardat of the hanging node of entry k, 0
// for a node that does not hang. A sliding hanging node (label negated in
// the table) hangs as well. A label that names no node stops the run.
std::vector<int> nb_hanging_marks(const face_table& t) {
  std::vector<int> hang(std::size_t(t.nrow) + 1, 0);
  const imat& nardat = nar_db::nardat;
  const int n = nardat.allocated() ? int(std::min<std::ptrdiff_t>(kinc_db::naris, nardat.size(2))) : 0;
  for (int i = 1; i <= n; ++i) {
    const int label = std::abs(nardat(1, i));
    const int node = label != 0 ? chnode_quiet(label) : 0;
    if (node == 0)
      runend("NEIGELE18: HANGING NODE " + std::to_string(nardat(1, i)) + " IS NOT A NODE OF THE MODEL");
    if (const int k = t.entry(node)) hang[std::size_t(k)] = i;
  }
  return hang;
}

// The face links of the neighbour search: the elements' own entries.
int& nb_links(ele18& e, int /*p*/, int f, int i) { return e.neighbors(i, f); }

// Faces shared whole, found at the nodes that do not hang: each face of an
// element at the node still unlinked takes the first unlinked face of a
// later element at the node that holds its first three corners.
void nb_shared_faces(const face_table& t, const std::vector<int>& hang) {
  for (int k = 1; k <= t.nrow; ++k) {
    if (t.ic(1, k) == 0 || hang[std::size_t(k)] != 0) continue;
    each_free_face(t, k, nb_links, [&](int ia, int pa, const ele18& a, int f) {
      link_first(t, k, ia + 1, pa, f, 1, nb_links,
                 [&](const ele18& b, int, int g) { return b.neighbors(1, g) == 0 && face_on_face(a, f, b, g, 3); });
    });
  }
}

// Faces across hanging nodes, found at the hanging nodes: a face f of a
// finer element a at the hanging node lies on the face g of a coarse
// element b that holds both masters of the node and the third node of f,
// its first corner that neither hangs nor is a master; g may already name
// another finer element. The finer face names b, the coarse face minus a
// (the last finer element linked stays).
void nb_hanging_faces(const face_table& t, const std::vector<int>& hang, bool& meshconform) {
  const imat& nardat = nar_db::nardat;
  for (int k = 1; k <= t.nrow; ++k) {
    if (t.ic(1, k) == 0 || hang[std::size_t(k)] == 0) continue;
    meshconform = false;
    const int column = hang[std::size_t(k)];
    const int m1 = chnode_quiet(nardat(2, column)), m2 = chnode_quiet(nardat(3, column));
    each_free_face(t, k, nb_links, [&](int, int pa, const ele18& a, int f) {
      int third = 0, kt = 0;
      for (int c = 1; c <= 4 && third == 0; ++c) {
        const int q = face_node(a, c, f);
        const int kq = t.entry(q);
        if (q == m1 || q == m2 || kq == 0 || hang[std::size_t(kq)] != 0) continue;
        third = q;
        kt = kq;
      }
      if (third == 0) return;  // no corner can be the third node: the face stays free
      link_first(t, kt, 1, pa, f, -1, nb_links, [&](const ele18& b, int, int g) {
        return b.neighbors(1, g) <= 0 && node_on_face(b, g, m1) && node_on_face(b, g, m2) &&
               node_on_face(b, g, third);
      });
    });
  }
}

// The search itself, with the flags it reads and writes passed apart, so
// that the alignment can run it on the set's elements without changing the
// set's own flags.
void nb_search(ele18_set& s, bool& iscomputedneighbor, bool& meshconform) {
  if (iscomputedneighbor) return;
  iscomputedneighbor = true;
  const int np = std::min(std::max(s.nelem, 0), int(s.pelems.size()));
  for (int p = 1; p <= np; ++p)
    if (ele18* e = s.pelems(p).p; e && e->active) e->neighbors = {};
  const face_table t(s);
  const std::vector<int> hang = nb_hanging_marks(t);
  nb_shared_faces(t, hang);
  nb_hanging_faces(t, hang, meshconform);
}

// ---- stack alignment ----

struct nb_aligner {
  ele18_set& s;
  int np;
  std::vector<char> visited;
  std::vector<int> listed;  // the start whose end search listed the position
  std::vector<int> work;
  std::vector<int> near;    // elements around a turned one
  int start = 0;

  explicit nb_aligner(ele18_set& set)
      : s(set),
        np(std::min(std::max(set.nelem, 0), int(set.pelems.size()))),
        visited(std::size_t(np) + 1, 0),
        listed(std::size_t(np) + 1, 0) {}

  ele18& at(int p) const { return *s.pelems(p).p; }
  bool usable(int p) const { return p >= 1 && p <= np && s.pelems(p).p && s.pelems(p).p->active; }
  // The active element across face f of the element at p, 0 when none.
  int across(int p, int f) const {
    const int q = at(p).neighbors(1, f);
    return usable(q) ? q : 0;
  }

  // An end of the stack of p and its free face (1 or 6): the elements
  // reached through faces 1 and 6 are taken in the order they are listed,
  // the face 1 neighbour first; the first one that lacks one of the two
  // neighbours is the end. Each element is listed once. False for a stack
  // without an end (a closed ring).
  bool find_end(int p, int& end, int& free) {
    ++start;
    work.clear();
    work.push_back(p);
    listed[std::size_t(p)] = start;
    for (std::size_t i = 0; i < work.size(); ++i) {
      const int c = work[i];
      const int below = across(c, 1), above = across(c, 6);
      if (below == 0 || above == 0) {
        end = c;
        free = below == 0 ? 1 : 6;
        return true;
      }
      for (int q : {below, above})
        if (listed[std::size_t(q)] != start) {
          listed[std::size_t(q)] = start;
          work.push_back(q);
        }
    }
    return false;
  }

  // Walks the stack from its end: each element leaves through the face
  // opposite the one it was entered by, and the next element must have the
  // exit face's first corner (the anchor) at the first corner of its face
  // against it; an element that has not is turned so that it has, and the
  // walk goes on through it, so the whole stack agrees with its end. A next
  // element entered through a lateral face, or whose face against the stack
  // lacks the anchor, ends the walk as it is.
  void walk_from(int end, int free) {
    int cur = end, entry = free;
    for (;;) {
      visited[std::size_t(cur)] = 1;
      const int exit = opositefaces(entry);
      const int anchor = face_node(at(cur), 1, exit);
      const int next = across(cur, exit);
      if (next == 0 || visited[std::size_t(next)]) return;  // a visited one: a loop
      const int g = at(cur).neighbors(2, exit);
      if (g != 1 && g != 6) return;
      ele18& b = at(next);
      int i = 0;
      for (int c = 1; c <= 4 && i == 0; ++c)
        if (face_node(b, c, g) == anchor) i = c;
      if (i == 0) return;
      if (i > 1) turn(next, (g == 1 ? 0 : 3) + i - 1);
      cur = next;
      entry = g;
    }
  }

  // Renumbers the element at p by row r of nb_turn_rows and moves its lateral
  // neighbour entries, and the face numbers by which the elements around
  // name it, to the faces' new numbers (faces 1 and 6 keep theirs).
  void turn(int p, int r) {
    ele18& e = at(p);
    const fvec<int, 8> old = e.lnods;
    for (int k = 1; k <= 8; ++k) e.lnods(k) = old(nb_turn_rows(k, r));
    // renamed(f): the new number of the face that was face f.
    fvec<int, 6> renamed{{1, 2, 3, 4, 5, 6}};
    for (int f = 2; f <= 5; ++f)
      for (int g = 2; g <= 5; ++g) {
        bool same = true;
        for (int c = 1; c <= 3 && same; ++c) same = node_on_face(e, g, old(faces(c, f)));
        if (same) renamed(f) = g;
      }
    const fmat<int, 2, 6> was = e.neighbors;
    for (int f = 2; f <= 5; ++f)
      for (int i = 1; i <= 2; ++i) e.neighbors(i, renamed(f)) = was(i, f);

    // The elements sharing a node with e, each once, through the table
    // (its positions stay valid: the turn keeps e's nodes).
    const face_table t(s);
    near.clear();
    for (int j = 1; j <= 8; ++j) {
      const int k = t.entry(e.lnods(j));
      if (k == 0) continue;
      for (int i = 1; i <= t.ic(2, k); ++i) {
        const int q = t.ic(i + 2, k);
        if (q != p && std::find(near.begin(), near.end(), q) == near.end()) near.push_back(q);
      }
    }
    for (int q : near) {
      ele18& b = at(q);
      for (int g = 1; g <= 6; ++g)
        if (std::abs(b.neighbors(1, g)) == p && b.neighbors(2, g) >= 1 && b.neighbors(2, g) <= 6)
          b.neighbors(2, g) = renamed(b.neighbors(2, g));
    }
  }
};

}  // namespace

// Once per set: the neighbour entries of the active elements are cleared
// and found again; inactive (split) elements keep theirs.
void neigele18(ele18_set& eset) { nb_search(eset, eset.iscomputedneighbor, eset.meshconform); }

// The neighbour search runs first with copies of the set's flags: elements
// of a set whose neighbours were not computed yet receive their entries,
// while the set's iscomputedneighbor and meshconform stay as they were.
void align18(ele18_set& eset) {
  bool computed = eset.iscomputedneighbor, conform = eset.meshconform;
  nb_search(eset, computed, conform);
  nb_aligner a(eset);
  for (int p = 1; p <= a.np; ++p) {
    if (!a.usable(p) || a.visited[std::size_t(p)]) continue;
    int end = 0, free = 0;
    if (a.find_end(p, end, free)) a.walk_from(end, free);
  }
  computeinverseconnectivity18(eset);
}

}  // namespace vosk::ele18_db
