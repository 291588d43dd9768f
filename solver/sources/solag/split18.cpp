// The refinement pass of a SOLAG set: the marked elements, coarser levels
// first and whole stacks at a time, each become four children; their new
// mid-edge and face-centre nodes are taken from the neighbours and layers
// split before them or made anew, in creation order with consecutive
// internal numbers and labels.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "input/file_name_part.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "solag/faces18.h"
#include "solag/meshfiles18.h"
#include "solag/records18.h"
#include "solag/refinement18.h"
#include "solag/split18.h"

namespace vosk::ele18_db {

namespace {

constexpr std::string_view split_who = "SPLITELEMENTS18";
constexpr int split_firstlabel = 100010000;  // labels of refined nodes follow it

// The element and its neighbour across face f do not run alike (a stack
// whose layers are numbered differently in the plane, or a neighbour turned
// upside down): the fixed tables would pick wrong nodes.
[[noreturn]] void split_unlike(const ele18_set& s, const ele18& e, const ele18& other, int f) {
  runen3(std::string(split_who) + ": ELEMENT " + std::to_string(e.numel) + " OF SET " + setname18(s) +
         " AND ITS NEIGHBOUR " + std::to_string(other.numel) + " ACROSS FACE " + std::to_string(f) +
         " ARE NOT NUMBERED ALIKE");
}

// The split neighbour nb across lateral face f of e lies against it with its
// own lateral face g, its bottom edge along e's in the opposite direction.
void split_check_lateral(const ele18_set& s, const ele18& e, int f, const ele18& nb, int g) {
  if (g < 2 || g > 5 || face_node(nb, 1, g) != face_node(e, 2, f) || face_node(nb, 2, g) != face_node(e, 1, f))
    split_unlike(s, e, nb, f);
}

// The split layer nt below (face 1) or above (face 6) e lies against it with
// its opposite face, corner k of e on corner k of nt's facing face.
void split_check_layer(const ele18_set& s, const ele18& e, int face, const ele18& nt) {
  const int back = face == 1 ? 6 : 1;
  bool alike = e.neighbors(2, face) == back;
  for (int i = 1; alike && i <= 4; ++i)
    alike = face == 1 ? nt.lnods(4 + i) == e.lnods(i) : nt.lnods(i) == e.lnods(4 + i);
  if (!alike) split_unlike(s, e, nt, face);
}

// One split pass at work.
struct split_run {
  ele18_set& s;
  split18_pass& w;

  ele18& at(int p) const { return *s.pelems(p).p; }

  // A new node: the next internal number and label, the nodes it lies
  // between and its flag (row 7 hanging, row 8 border, 0 none).
  int new_node(int r3, int r4, int r5, int r6, int flagrow) {
    const int n = ++w.nnewnode;
    w.newnodes(1, n) = ++w.lastnode;
    w.newnodes(2, n) = ++w.tpoin;
    w.newnodes(3, n) = r3;
    w.newnodes(4, n) = r4;
    w.newnodes(5, n) = r5;
    w.newnodes(6, n) = r6;
    if (flagrow != 0) w.newnodes(flagrow, n) = 1;
    if (flagrow == 7) ++w.nhangingnode;
    return w.lastnode;
  }

  void make_children(int q) {
    ele18& parent = at(q);
    const double half = 0.5 * parent.reflength;
    for (int c = 1; c <= 4; ++c) {
      const int pos = w.lelem + c;
      std::unique_ptr<ele18> child;
      new_ele18e(child);
      child->numel = pos;
      child->parent = q;
      child->matno = parent.matno;
      child->reflevel = std::int8_t(parent.reflevel + 1);
      child->reflength = half;
      child->isabletobesplit = half > s.minelementlengthallowed;
      parent.children(c) = pos;
      s.pelems(pos).p = child.get();
      add_ele18e(std::move(child), s.head, s.tail);
    }
    w.lelem += 4;
  }

  // The mid-edge nodes of lateral face kface of the parent into loc.
  void lateral_nodes(const ele18& parent, int kface, fvec<int, 18>& loc) {
    const int nb = parent.neighbors(1, kface);
    const int jface = parent.neighbors(2, kface);
    const int bottom = vaux1(1, kface), top = vaux1(2, kface);
    const across18 kind = nb > 0 ? across_face18(s, nb) : across18::none;
    if (kind == across18::split) {
      // The neighbour's child on its face jface holds both nodes.
      const ele18& n = at(nb);
      split_check_lateral(s, parent, kface, n, jface);
      const ele18& x = at(n.children(jface - 1));
      loc(bottom) = x.lnods(vaux2(1, jface - 1));
      loc(top) = x.lnods(vaux2(2, jface - 1));
      w.unhang(loc(bottom)) = true;
      w.unhang(loc(top)) = true;
      return;
    }
    if (nb < 0) {
      // A finer element: of the two bottom nodes of its face, the one that
      // is not a corner of ours is the midpoint, and its top node is the
      // node above it.
      const ele18& e2 = at(-nb);
      if (!e2.active) splitreport18("this is not accepted 1");
      const int a = face_node(parent, 1, kface), b = face_node(parent, 2, kface);
      int pick = 0, ours = 0;
      for (int i = 1; jface >= 2 && jface <= 5 && i <= 2; ++i) {
        const int n = face_node(e2, i, jface);
        if (n == a || n == b)
          ++ours;
        else if (pick == 0)
          pick = i;
      }
      if (pick == 0 || ours != 1)
        runen3(std::string(split_who) + ": THE FINER NEIGHBOUR ACROSS FACE " + std::to_string(kface) +
               " OF ELEMENT " + std::to_string(parent.numel) + " OF SET " + setname18(s) +
               " SHOWS NO NODE ON THE MIDDLE OF THE SHARED EDGE");
      loc(bottom) = face_node(e2, pick, jface);
      loc(top) = face_node(e2, pick == 1 ? 4 : 3, jface);
      w.unhang(loc(bottom)) = true;
      w.unhang(loc(top)) = true;
      return;
    }
    // An unsplit neighbour (the nodes hang on its edges) or none (border).
    const int flagrow = kind == across18::active ? 7 : 8;
    for (int k = 1; k <= 2; ++k) {
      const int face = k == 1 ? 1 : 6;
      const int nt = parent.neighbors(1, face);
      const int local = vaux1(k, kface);
      if (nt < 0) splitreport18("this is not accepted 2");
      if (nt > 0 && across_face18(s, nt) == across18::split) {
        // The layer below or above was split first: its child holds the node.
        const ele18& layer = at(nt);
        split_check_layer(s, parent, face, layer);
        loc(local) = at(layer.children(kface - 1)).lnods(vaux3(k, kface - 1));
      } else {
        const int m = local - 8;
        loc(local) = new_node(parent.lnods(vaux4(1, m)), parent.lnods(vaux4(2, m)), 0, 0, flagrow);
      }
    }
  }

  // The centre of the bottom (face 1, local node 17) or top face (face 6,
  // local node 18) into loc.
  void centre_node(const ele18& parent, int face, fvec<int, 18>& loc) {
    const int local = face == 1 ? 17 : 18;
    const int nt = parent.neighbors(1, face);
    if (nt < 0) splitreport18("this is not accepted 3");
    if (nt > 0 && across_face18(s, nt) == across18::split) {
      const ele18& layer = at(nt);
      split_check_layer(s, parent, face, layer);
      // Child 1 of the layer holds the centre of its top (node 7) or bottom
      // face (node 3).
      loc(local) = at(layer.children(1)).lnods(face == 1 ? 7 : 3);
      return;
    }
    loc(local) = new_node(face_node(parent, 1, face), face_node(parent, 2, face), face_node(parent, 3, face),
                          face_node(parent, 4, face), 0);
  }

  void split_element(int q) {
    make_children(q);
    ele18& parent = at(q);
    fvec<int, 18> loc{};  // idrefnodes
    for (int i = 1; i <= 8; ++i) loc(i) = parent.lnods(i);
    for (int kface = 2; kface <= 5; ++kface) lateral_nodes(parent, kface, loc);
    centre_node(parent, 1, loc);
    centre_node(parent, 6, loc);
    for (int c = 1; c <= 4; ++c) {
      ele18& child = at(parent.children(c));
      for (int i = 1; i <= 8; ++i) child.lnods(i) = loc(vaux5(i, c));
    }
    splitneighbors18(s, q, w);
    splitstate18(s, q);
  }

  // From the element at p: the elements of its stack, through the entries
  // across faces 1 and 6, split one after the other while they are active,
  // marked and of the level. The queue takes each split element's two
  // entries, so a stack of n layers passes 2n - 1 entries.
  void split_stack(int p, int level, std::vector<int>& queue) {
    queue.assign(1, p);
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const int q = queue[i];
      const ele18& e = at(q);
      if (!e.active || !e.split || e.reflevel != level) continue;
      for (int face : {1, 6})
        if (e.neighbors(1, face) != 0) queue.push_back(std::abs(e.neighbors(1, face)));
      split_element(q);
    }
  }
};

// The stem of a debug file: prefix, "step", the step, "_iref", the pass,
// "_" and the set name, at most 1000 characters.
std::string split_stem(std::string_view prefix, int istep, int irefine, const ele18_set& s) {
  std::string stem = std::string(prefix) + "step" + std::to_string(istep) + "_iref" + std::to_string(irefine) + "_" +
                     setname18(s);
  if (stem.size() > 1000) stem.resize(1000);
  return file_name_part(stem, split_who);
}

}  // namespace

void splitreport18(std::string_view text) {
  fio::screen(text);
  wline(55, text);
}

void splitpass18(ele18_set& elset, int istep, int irefine, split18_pass& w) {
  checkpositions18(elset, split_who);
  w = split18_pass{};
  w.npoin = ctrl_db::npoin;
  w.nelem = elset.nelem;
  w.lastnode = w.npoin;
  w.lelem = w.nelem;
  const int lastlabel = w.npoin > 0 && npo_db::label.size() >= w.npoin ? npo_db::label(w.npoin) : 0;
  w.tpoin = std::max(lastlabel, split_firstlabel);

  int maxlevel = 0;
  for (int p = 1; p <= w.nelem; ++p) {
    const ele18& e = *elset.pelems(p).p;
    if (!e.active) continue;
    if (e.split) ++w.nsplitelem;
    maxlevel = std::max(maxlevel, int(e.reflevel));
  }
  resizepelems18(elset, w.nelem + 4 * w.nsplitelem);
  w.newnodes.allocate(8, 10 * w.nsplitelem);
  w.unhang.allocate(w.npoin + 10 * w.nsplitelem);
  w.able.allocate(w.nelem + 4 * w.nsplitelem);
  w.able.fill(true);

  // Coarser levels first: a finer element then finds its coarser neighbour
  // split and takes the nodes of their face. Children of this pass are
  // never split in it.
  split_run run{elset, w};
  std::vector<int> queue;
  for (int level = 0; level <= maxlevel; ++level)
    for (int p = 1; p <= w.nelem; ++p) {
      const ele18& e = run.at(p);
      if (e.active && e.split && e.reflevel == level) run.split_stack(p, level, queue);
    }
  elset.nelem += 4 * w.nsplitelem;
  computeinverseconnectivity18(elset);
  splitnodes18(elset, w);
  splitconstraints18(w);
  ctrl_db::npoin = w.npoin + w.nnewnode;

  if (!mautorefinement::autorefinement.isdebugging()) return;
  writeneighbors18(elset, split_stem("neighborsAfterSplit_", istep, irefine, elset));
  nar_db::writenardatbyfilename_nar_db_(split_stem("hangingNodesAfterSplitNuqTalveron_", istep, irefine, elset), "NUQ",
                                        "TALVERON");
  writemeshbyfilename_ele18_set_(elset, split_stem("refinedMeshNuqUser_", istep, irefine, elset), "NUQ", "TALVERON");
}

void splitelements18(ele18_set& elset, int istep, int irefine) {
  split18_pass pass;
  splitpass18(elset, istep, irefine, pass);
}


}  // namespace vosk::ele18_db
