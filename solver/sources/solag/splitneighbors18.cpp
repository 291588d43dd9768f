// The face neighbours of the children of a split element, and the entries
// of the elements around them turned from the parent to the child they now
// touch, so that the table stays current through a pass: elements split
// later in it (finer levels, other layers) find the children, and the next
// pass starts from a correct table without a new search.
//
// The parent keeps its own entries. An unsplit element that names it finds
// the children through it (the parent is inactive from now on).
#include <cstdlib>

#include "solag/faces18.h"
#include "solag/split18.h"

namespace vosk::ele18_db {

namespace {

struct splitnb_run {
  ele18_set& s;
  split18_pass& w;
  int q;  // the parent's position

  ele18& at(int p) const { return *s.pelems(p).p; }

  static void link(ele18& a, int pa, int fa, ele18& b, int pb, int fb) {
    a.neighbors(1, fa) = pb;
    a.neighbors(2, fa) = fb;
    b.neighbors(1, fb) = pa;
    b.neighbors(2, fb) = fa;
  }

  // Positions that the search may visit: elements of the set, their flag
  // up.
  bool open(int p) const { return p >= 1 && p <= w.lelem && w.able(p); }
  void enlist(int p) {
    w.bag.push_back(p);
    w.reable.push_back(p);
    w.able(p) = false;
  }

  // The element facing face f of the parent next to e2, a finer element
  // against that face that does not touch our child's corner: the first
  // element reached from e2 through lateral entries that names the parent
  // across its face f. found is 0 when there is none; the flags and lists
  // are left as they were found.
  void search(int e2, int f, int& found, int& foundface) {
    found = foundface = 0;
    enlist(e2);
    for (int f2 = 2; f2 <= 5; ++f2) {
      const int v = std::abs(at(e2).neighbors(1, f2));
      if (v != q && open(v)) enlist(v);
    }
    for (std::size_t i = 1; i < w.bag.size() && found == 0; ++i) {
      const int kelem = w.bag[i];
      const ele18& k = at(kelem);
      for (int f2 = 2; f2 <= 5; ++f2) {
        const int ne = std::abs(k.neighbors(1, f2));
        if (ne == q) {
          if (k.neighbors(2, f2) == f) {
            found = kelem;
            foundface = f2;
            break;
          }
          continue;
        }
        if (open(ne)) enlist(ne);
      }
    }
    for (int p : w.reable) w.able(p) = true;
    w.bag.clear();
    w.reable.clear();
  }

  void child(int c) {
    ele18& parent = at(q);
    const int p3 = parent.children(c);
    ele18& e3 = at(p3);
    // Siblings.
    for (int j = 1; j <= 2; ++j) {
      const int f = vaux6(j, c), m = vaux11(j, c);
      e3.neighbors(1, f) = parent.children(vaux8(1, m));
      e3.neighbors(2, f) = vaux8(2, m);
    }
    // The parent's lateral faces.
    for (int k = 1; k <= 2; ++k) {
      const int f = vaux7(k, c);
      const int nb = parent.neighbors(1, f), jf = parent.neighbors(2, f);
      if (nb > 0) {
        const across18 kind = across_face18(s, nb);
        if (kind == across18::active) {
          // Not split (a coarser neighbour for the child): it keeps naming
          // the parent.
          e3.neighbors(1, f) = nb;
          e3.neighbors(2, f) = jf;
        } else if (kind == across18::split) {
          const int x = at(nb).children(vaux9(vaux10(f, c), jf));
          link(e3, p3, f, at(x), x, jf);
        }
      } else if (nb < 0) {
        const int e2 = -nb;
        if (node_on_face(at(e2), jf, parent.lnods(c))) {
          link(e3, p3, f, at(e2), e2, jf);
        } else {
          int found = 0, foundface = 0;
          search(e2, f, found, foundface);
          if (found != 0) link(e3, p3, f, at(found), found, foundface);
        }
      }
    }
    // Bottom and top: the layers.
    for (int face : {1, 6}) {
      const int nb = parent.neighbors(1, face), jf = parent.neighbors(2, face);
      if (nb == 0) continue;
      if (nb < 0) {
        // A finer element below or above cannot be followed: the child's
        // entry stays 0.
        splitreport18("this is not accepted 4");
        continue;
      }
      const across18 kind = across_face18(s, nb);
      if (kind == across18::active) {
        e3.neighbors(1, face) = nb;
        e3.neighbors(2, face) = jf;
      } else if (kind == across18::split) {
        const int x = at(nb).children(c);  // stacked on the same corner
        link(e3, p3, face, at(x), x, jf);
      }
    }
  }
};

}  // namespace

void splitneighbors18(ele18_set& elset, int parent, split18_pass& pass) {
  splitnb_run run{elset, pass, parent};
  for (int c = 1; c <= 4; ++c) run.child(c);
}

}  // namespace vosk::ele18_db
