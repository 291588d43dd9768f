#include "remesh/bound_lines.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "auxil/vector_helpers.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/rve_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// Internal node number of a side end, checked against the node table.
int side_node(const srf_seg* s, int k) {
  int n = s->nodes(k);
  if (n < 1 || n > npo_db::coora.size(2))
    runen3("RMCTRLN: BOUNDARY SIDE WITH A NODE OUTSIDE THE NODE TABLE: " + std::to_string(n));
  return n;
}

}  // namespace

void rmctrln(int nelem, const srf_seg* heade, int& nelbnd, rmat& cdbnd, ivec& lnbnd, ivec& nlbnd,
             ivec& fside) {
  // Counting: a side that ends at the current start node closes a contour,
  // and the next side in the list starts the next one.
  int ncont = 0;
  if (nelem >= 1 && heade != nullptr) {
    int start = heade->nodes(1);
    const srf_seg* s = heade;
    for (int i = 1; i <= nelem && s != nullptr; ++i, s = s->next.get()) {
      if (s->nodes(2) == start) {
        ++ncont;
        if (s->next) start = s->next->nodes(1);
      }
    }
  }
  if (ncont == 0) runen3("RMCTRLN: CERO LINES IN CONTOURS");

  nelbnd = nelem;
  cdbnd.allocate(2, nelbnd);
  lnbnd.allocate(nelbnd);
  fside.allocate(nelbnd);
  nlbnd.allocate(ncont);

  // Chaining: follow the list while it is in chain order; at a closed contour
  // the next side in the list starts the next contour; otherwise the side
  // that starts at the current end node is searched from the head.
  const srf_seg* cur = heade;
  int l = 1;
  int start = heade->nodes(1);
  for (int j = 1; j <= nelbnd; ++j) {
    int n1 = side_node(cur, 1);
    nlbnd(l) += 1;
    cdbnd(1, j) = npo_db::coora(1, n1);
    cdbnd(2, j) = npo_db::coora(2, n1);
    lnbnd(j) = n1;
    fside(j) = cur->frees ? 1 : 0;
    if (j == nelbnd) break;
    const srf_seg* cand = cur->next ? cur->next.get() : cur;
    int end = cur->nodes(2);
    if (cand->nodes(1) == end) {
      cur = cand;
    } else if (end == start && l < ncont) {
      ++l;
      cur = cand;
      start = cand->nodes(1);
    } else {
      const srf_seg* s = heade;
      for (int i = 1; i <= nelem && s != nullptr && s->nodes(1) != end; ++i) s = s->next.get();
      if (s == nullptr || s->nodes(1) != end)
        runen3("RMCTRLN: OPEN CHAIN OF BOUNDARY SIDES AT NODE " +
               std::to_string(end >= 1 && end <= npo_db::label.size(1) ? npo_db::label(end) : end));
      cur = s;
    }
  }
}

void qloop(int nelbnd, const rmat& cdbnd, const ivec& nlbnd) {
  rmat tang(2, nelbnd), norm(2, nelbnd);
  std::vector<char> hit(std::size_t(nelbnd) + 1, 0);
  int nhit = 0;
  int s = 1;
  for (int l = 1; l <= nlbnd.size(1); ++l) {
    int e = s + nlbnd(l) - 1;
    auto succ = [&](int j) { return j == e ? s : j + 1; };
    for (int j = s; j <= e; ++j) {
      double t[2] = {cdbnd(1, succ(j)) - cdbnd(1, j), cdbnd(2, succ(j)) - cdbnd(2, j)};
      double len = 0.0;
      vecuni(2, t, len);
      tang(1, j) = t[0];
      tang(2, j) = t[1];
      norm(1, j) = -t[1];
      norm(2, j) = t[0];
    }
    for (int i = s; i <= e; ++i) {
      double ax = cdbnd(1, i), ay = cdbnd(2, i), bx = cdbnd(1, succ(i)), by = cdbnd(2, succ(i));
      for (int j = i + 2; j <= e; ++j) {
        if ((i == s && j == e) || hit[std::size_t(j)]) continue;
        double cx = cdbnd(1, j), cy = cdbnd(2, j), dx = cdbnd(1, succ(j)), dy = cdbnd(2, succ(j));
        if (std::min(ax, bx) > std::max(cx, dx) || std::min(cx, dx) > std::max(ax, bx)) continue;
        if (std::min(ay, by) > std::max(cy, dy) || std::min(cy, dy) > std::max(ay, by)) continue;
        double q = (dx - cx) * norm(1, i) + (dy - cy) * norm(2, i);
        if (q == 0.0) continue;
        double u = ((ax - cx) * norm(1, i) + (ay - cy) * norm(2, i)) / q;
        if (u < -1e-6 || u > 1.000001) continue;
        double r = (bx - ax) * norm(1, j) + (by - ay) * norm(2, j);
        if (r == 0.0) continue;
        double w = ((cx - ax) * norm(1, j) + (cy - ay) * norm(2, j)) / r;
        if (w < -1e-6 || w > 1.000001) continue;
        hit[std::size_t(i)] = hit[std::size_t(j)] = 1;
        ++nhit;
        break;
      }
    }
    s = e + 1;
  }
  if (nhit > 0) runen3("QLOOP: BOUNDARY LOOP DETECTED IN REMESHING TASK.");
}

void get_ifxb(int nelbnd, const ivec& lnbnd, imat& ifx_b) {
  ifx_b.allocate(ctrl_db::ndofn + 1, nelbnd);
  int nd1 = std::min(ifx_db::nd1, int(ifx_b.size(1)));
  for (int j = 1; j <= nelbnd; ++j) {
    ifx_db::ifx_nod* anter = nullptr;
    ifx_db::ifx_nod* posic = nullptr;
    bool found = false;
    ifx_db::srch_ifx(ifx_db::head, anter, posic, npo_db::label(lnbnd(j)), found);
    if (found && nd1 > 0)
      for (int k = 1; k <= nd1; ++k) ifx_b(k, j) = posic->ifix(k + 1);
  }
}

bool vertex(const rmat& coo_b, int ip, int it, int in) {
  int n = std::clamp(std::min(ctrl_db::ndime, int(coo_b.size(1))), 1, 3);
  double t1[3] = {}, t2[3] = {};
  for (int i = 1; i <= n; ++i) {
    t1[i - 1] = coo_b(i, ip) - coo_b(i, it);
    t2[i - 1] = coo_b(i, in) - coo_b(i, it);
  }
  double l1 = 0.0, l2 = 0.0;
  vecuni(n, t1, l1);
  vecuni(n, t2, l2);
  double dot = 0.0;
  for (int i = 0; i < n; ++i) dot += t1[i] * t2[i];
  return dot > -0.965925826289068;  // cos(165 degrees)
}

namespace {

int codes_of(const imat& ifx_b) { return std::clamp(ifx_db::nd1, 0, std::min(7, int(ifx_b.size(1)))); }

bool constrained(const imat& ifx_b, int a) {
  for (int k = 1; k <= codes_of(ifx_b); ++k)
    if (ifx_b(k, a) != 0) return true;
  return false;
}

// A polyline over the sides first to last; its codes are those that the two
// end points a, b of its last side share when both are constrained.
void make_pline(int first, int last, int a, int b, bool free_side, const imat& ifx_b) {
  auto p = meshmo_db::new_pline();
  p->nfirst = first;
  p->nlast = last;
  if (constrained(ifx_b, a) && constrained(ifx_b, b))
    for (int k = 1; k <= codes_of(ifx_b); ++k) p->ifix[k - 1] = ifx_b(k, a) == ifx_b(k, b) ? ifx_b(k, a) : 0;
  p->fside = free_side;
  meshmo_db::add_pline(std::move(p), meshmo_db::headp, meshmo_db::tailp);
  ++meshmo_db::nplins;
}

constexpr int hold_dofs = 7;

// The hold of point a in degree of freedom k: its fixity code, or 1 for a
// prescribed velocity that is not zero.
int hold_of(const imat& ifx_b, const std::vector<unsigned>& held, int a, int k) {
  if (k <= codes_of(ifx_b) && ifx_b(k, a) != 0) return ifx_b(k, a);
  return k <= 6 && (held[std::size_t(a)] >> (k - 1)) & 1u ? -1 : 0;
}

// The hold of the side from a to b in degree of freedom k: what both ends
// share, else free.
int side_hold(const imat& ifx_b, const std::vector<unsigned>& held, int a, int b, int k) {
  const int h = hold_of(ifx_b, held, a, k);
  return h == hold_of(ifx_b, held, b, k) ? h : 0;
}

bool same_side_hold(const imat& ifx_b, const std::vector<unsigned>& held, int a, int b, int c, int d) {
  for (int k = 1; k <= hold_dofs; ++k)
    if (side_hold(ifx_b, held, a, b, k) != side_hold(ifx_b, held, c, d, k)) return false;
  return true;
}

// Point j is held otherwise than one of its two sides (from prev, to next).
bool held_otherwise(const imat& ifx_b, const std::vector<unsigned>& held, int prev, int j, int next) {
  for (int k = 1; k <= hold_dofs; ++k) {
    const int h = hold_of(ifx_b, held, j, k);
    if (h != side_hold(ifx_b, held, prev, j, k) || h != side_hold(ifx_b, held, j, next, k)) return true;
  }
  return false;
}

// A polyline ends before point j (coming from prev, going on to next): a
// corner, a change of the sides' hold, or a point held otherwise than a
// side beside it.
bool breaks_at(const rmat& cdbnd, const imat& ifx_b, const std::vector<unsigned>& held, int prev, int j, int next) {
  return vertex(cdbnd, prev, j, next) || !same_side_hold(ifx_b, held, prev, j, j, next) ||
         held_otherwise(ifx_b, held, prev, j, next);
}

}  // namespace

void start_at_break(int nelbnd, rmat& cdbnd, ivec& lnbnd, const ivec& nlbnd, ivec& fside, imat& ifx_b) {
  const std::vector<unsigned> held = prescribed_dofs(nelbnd, lnbnd);
  for (int l = 1, s = 1; l <= nlbnd.size(1); s += nlbnd(l), ++l) {
    const int n = nlbnd(l), e = s + n - 1;
    if (n < 3) continue;
    int b = 0;
    for (int j = s; j <= e && b == 0; ++j)
      if (breaks_at(cdbnd, ifx_b, held, j == s ? e : j - 1, j, j == e ? s : j + 1)) b = j;
    if (b == 0 || b == s) continue;
    // Rotate the contour's points (and what belongs to each) so that b is
    // its first point.
    auto rotate_cols = [&](auto& a, int rows) {
      for (int r = 1; r <= rows; ++r) {
        std::vector<std::decay_t<decltype(a(1, 1))>> v;
        for (int j = b; j <= e; ++j) v.push_back(a(r, j));
        for (int j = s; j < b; ++j) v.push_back(a(r, j));
        for (int j = s; j <= e; ++j) a(r, j) = v[std::size_t(j - s)];
      }
    };
    auto rotate_vec = [&](ivec& a) {
      std::vector<int> v;
      for (int j = b; j <= e; ++j) v.push_back(a(j));
      for (int j = s; j < b; ++j) v.push_back(a(j));
      for (int j = s; j <= e; ++j) a(j) = v[std::size_t(j - s)];
    };
    rotate_cols(cdbnd, int(cdbnd.size(1)));
    rotate_cols(ifx_b, int(ifx_b.size(1)));
    rotate_vec(lnbnd);
    rotate_vec(fside);
  }
}

std::vector<unsigned> prescribed_dofs(int nelbnd, const ivec& lnbnd) {
  std::vector<unsigned> held(std::size_t(std::max(nelbnd, 0)) + 1, 0u);
  if (!rve_db::headv || lnbnd.size(1) < nelbnd) return held;
  std::unordered_map<int, unsigned> by_label;
  for (const rve_db::rve_set* s = rve_db::headv.get(); s; s = s->next.get())
    for (const rve_db::rve_nod* r = s->head.get(); r; r = r->next.get())
      for (int k = 0; k < 6; ++k)
        if (r->v[std::size_t(k)] != 0.0) by_label[r->node] |= 1u << k;
  for (int j = 1; j <= nelbnd; ++j) {
    const int n = lnbnd(j);
    if (n < 1 || n > npo_db::label.size(1)) continue;
    const auto it = by_label.find(npo_db::label(n));
    if (it != by_label.end()) held[std::size_t(j)] = it->second;
  }
  return held;
}

void plines(int nelbnd, const rmat& cdbnd, const ivec& nlbnd, const ivec& fside, const imat& ifx_b) {
  // The caller frees the previous list; one left over is freed here rather
  // than leaked.
  meshmo_db::delete_pline(meshmo_db::headp, meshmo_db::tailp);
  meshmo_db::nplins = 0;
  meshmo_db::nstart = 1;
  int ncont = int(nlbnd.size(1));
  meshmo_db::lstrt.allocate(ncont);
  const std::vector<unsigned> held = prescribed_dofs(nelbnd, meshmo_db::lnbnd);
  int s = 1;
  for (int l = 1; l <= ncont; ++l) {
    int n = nlbnd(l);
    int e = s + n - 1;
    meshmo_db::lstrt(l) = s;
    meshmo_db::nstart = s;
    auto succ = [&](int j) { return j == e ? s : j + 1; };
    if (meshmo_db::r_elm_zone) {
      for (int i = s; i <= e; ++i) make_pline(i, i, i, succ(i), fside(i) == 1, ifx_b);
    } else {
      // A polyline ends before point j at a corner, where the hold of the
      // sides changes, and at a point held otherwise than a side beside it:
      // every side of a polyline then has the same hold (its codes are those
      // of any of its sides), and every point held otherwise than its lines
      // is the first point of a polyline, where the batch file gives it a
      // point condition. Where the contour starts does not change the holds.
      int f = s;
      for (int j = s + 1; j <= e; ++j) {
        if (!breaks_at(cdbnd, ifx_b, held, j - 1, j, succ(j))) continue;
        make_pline(f, j - 1, j - 1, j, false, ifx_b);
        f = j;
      }
      make_pline(f, e, e, s, false, ifx_b);
    }
    s = e + 1;
  }
}

}  // namespace vosk
