// Trimming of a BST set (task CUTTIN). The trimming driver has marked every
// element of the set: inside(k) = 0 removes the element at list position k,
// any other value keeps it. The set as it stands before the cut is written to
// the mesh file "sheet.msh"; then the marked elements leave the list and the
// elements across their sides get free sides there. The neighbour data of the
// set are rebuilt at its next activation (the dispatcher clears the set's
// patch flag), so the repair only fixes the side codes and the free sides
// that the rebuild starts from.
//
// The searches of the repair look for the first element, from the head of the
// list or from a given element on, whose corners include both nodes of a
// side. They run over a node-to-element table of the set as it was at the
// start (positions ascending), skipping the elements already removed, so a
// search costs a few elements and finds exactly the element a walk along the
// list would find.
#include <algorithm>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"

namespace vosk::ele12_db {

namespace {

constexpr int cutt12_mesh_unit = 7;

void cutt12_mesh_line(const std::string& line) {
  if (fio::write_line(cutt12_mesh_unit, line) != 0) runen2("CUTT12: ERROR WHILE WRITING sheet.msh: " + fio::last_error());
}

// "sheet.msh": every node of the model in current coordinates, then the set
// before the cut with internal node numbers.
void cutt12_write_mesh(const ele12_list& list, const rmat& coora) {
  if (fio::open(cutt12_mesh_unit, "sheet.msh", {.st = fio::status::replace, .act = fio::action::write}) != 0)
    runen2("CUTT12: ERROR WHILE OPENING sheet.msh: " + fio::last_error());
  cutt12_mesh_line(" MESH \"FIRST\"    dimension = 3 ElemType Triangle      Nnode =  3");
  cutt12_mesh_line(" Coordinates");
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    cutt12_mesh_line(fmt::I(n, 10) + fmt::E(coora(1, n), 15, 6) + fmt::E(coora(2, n), 15, 6) +
                     fmt::E(coora(3, n), 15, 6));
  cutt12_mesh_line(" End Coordinates");
  cutt12_mesh_line(" Elements");
  int k = 0;
  for (const ele12& e : list)
    cutt12_mesh_line(fmt::I(++k, 8) + fmt::I(e.lnods(1), 8) + fmt::I(e.lnods(2), 8) + fmt::I(e.lnods(3), 8));
  cutt12_mesh_line(" End Elements");
  if (fio::close(cutt12_mesh_unit) != 0) runen2("CUTT12: ERROR WHILE CLOSING sheet.msh: " + fio::last_error());
}

// The elements of each node (positions ascending) and the removal marks.
struct cutt12_topology {
  std::vector<int> first;  // elements of node n: at[first[n] .. first[n+1])
  std::vector<int> at;
  std::vector<char> gone;  // gone[p]: the element at position p has left the list
  const ele12_list& list;

  // Corner v enters the node's elements unless an earlier corner is the same node.
  static bool counted(const ele12& e, int v) {
    if (e.lnods(v) <= 0) return false;
    for (int u = 1; u < v; ++u)
      if (e.lnods(u) == e.lnods(v)) return false;
    return true;
  }

  explicit cutt12_topology(const ele12_list& l) : list(l) {
    const int nelem = int(l.size());
    int maxn = 0;
    for (const ele12& e : l)
      for (int v = 1; v <= 3; ++v) maxn = std::max(maxn, e.lnods(v));
    first.assign(std::size_t(maxn) + 2, 0);
    for (const ele12& e : l)
      for (int v = 1; v <= 3; ++v)
        if (counted(e, v)) ++first[std::size_t(e.lnods(v)) + 1];
    for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
    at.resize(std::size_t(first.back()));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int p = 1; p <= nelem; ++p) {
      const ele12& e = l[std::size_t(p - 1)];
      for (int v = 1; v <= 3; ++v)
        if (counted(e, v)) at[std::size_t(fill[std::size_t(e.lnods(v))]++)] = p;
    }
    gone.assign(std::size_t(nelem) + 1, 0);
  }

  // The first element after position from (0: from the head) still in the
  // list whose corners include n1 and n2; 0 when there is none.
  int find(int n1, int n2, int from) const {
    if (n1 <= 0 || n1 + 1 >= int(first.size())) return 0;
    for (int k = first[std::size_t(n1)]; k < first[std::size_t(n1) + 1]; ++k) {
      const int p = at[std::size_t(k)];
      if (p <= from || gone[std::size_t(p)]) continue;
      const ele12& e = list[std::size_t(p - 1)];
      if (e.lnods(1) == n2 || e.lnods(2) == n2 || e.lnods(3) == n2) return p;
    }
    return 0;
  }
};

// Side k of an element runs from corner k to corner nextn(k); its patch node
// sits at the corner opposite it, prevn(k).
void cutt12_free_side(ele12& e, int k) {
  e.lside(k) = 0;
  e.lnods(3 + prevn(k)) = 0;
  e.ldv2sd(k) = 1;
}

// The element at position j leaves the set: the elements across its sides
// that stay get a free side there.
void cutt12_repair(ele12_list& list, cutt12_topology& topo, const ivec& inside, int j) {
  const int nelem = int(list.size());
  const ele12& r = list[std::size_t(j - 1)];
  for (int k = 1; k <= 3; ++k) {
    const int d = r.lside(k);
    if (d < 1 || d > nelem || inside(d) == 0) continue;
    const int a = r.lnods(k), b = r.lnods(nextn(k));
    const int np = topo.find(a, b, d < j ? 0 : j);
    if (np == 0) continue;
    ele12& nb = list[std::size_t(np - 1)];
    int i = 0;  // nb's side running from b to a
    for (int s = 1; s <= 3 && i == 0; ++s)
      if (nb.lnods(s) == b && nb.lnods(nextn(s)) == a) i = s;
    if (i == 0) continue;
    if (nb.ldv2sd(i) != 0) {
      // A regular element; a member of a bisected pair keeps its side.
      if (nb.ldv2sd(1) != 0 && nb.ldv2sd(2) != 0 && nb.ldv2sd(3) != 0) cutt12_free_side(nb, i);
      continue;
    }
    // The removed element was nb's partner in a bisected pair: nb becomes a
    // regular element, and so does the element across its half of the split
    // side.
    const int h = nb.ldv2sd(1) == 2 ? 1 : 2;
    const int across = topo.find(nb.lnods(h), nb.lnods(nextn(h)), nb.lside(h) < d ? 0 : np);
    if (across != 0) list[std::size_t(across - 1)].ldv2sd = fvec<int, 3>{{1, 1, 1}};
    cutt12_free_side(nb, i);
    nb.ldv2sd = fvec<int, 3>{{1, 1, 1}};
  }
}

}  // namespace

void cutt12(ele12_set& elset, const ivec& inside, const rmat& coora, int iwrit) {
  ele12_list& list = elset.elems;
  const int nelem = int(list.size());
  if (inside.size() < nelem || (nelem > 0 && inside.lbound() != 1))
    runen3("CUTT12: THE TRIMMING MARKS DO NOT COVER THE SET " + std::string(trim(elset.sname)));

  cutt12_write_mesh(list, coora);
  if (gvar_db::actchk) return;  // a data check writes the mesh and removes nothing

  const int lu = lispa0::lures;
  if (iwrit == 1) wline(lu, " Cut elements");
  cutt12_topology topo(list);
  int left = nelem;
  for (int j = 1; j <= nelem; ++j) {
    if (inside(j) != 0) continue;
    if (iwrit == 1) wline(lu, fmt::X(5) + " Element no." + fmt::I(list[std::size_t(j - 1)].numel, 10));
    cutt12_repair(list, topo, inside, j);
    topo.gone[std::size_t(j)] = 1;
    --left;
  }

  del_marked12e(list, topo.gone);
  elset.nelem = left;

  if (iwrit == 1) wline(lu, " Number of elements left in the set:" + fmt::I(left, 10));
  if (left == 0) runen3("Cutt12: All the elements removed   ");
}

}  // namespace vosk::ele12_db
