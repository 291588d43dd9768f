#include "remesh/form_patch_lib.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/det2.h"
#include "auxil/rotation_helpers.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/trian.h"

namespace vosk::form_patch_lib {

namespace {

// Largest node count of the element types of the recovery.
constexpr int max_nnode = 12;

bool has_node(const int* list, int nn, int n) {
  for (int k = 0; k < nn; ++k)
    if (list[k] == n) return true;
  return false;
}

}  // namespace

void first_last_l_at_pt(const imat& nodes, ivec& l_first, ivec& l_last) {
  const int npoin = ctrl_db::npoin, nelem = spr_constants::nelem, nnode = spr_elem_type_db::nnode;
  for (int n = 1; n <= npoin; ++n) l_first(n) = l_last(n) = 0;
  for (int ie = 1; ie <= nelem; ++ie)
    for (int in = 1; in <= nnode; ++in) {
      const int n = nodes(in, ie);
      if (n <= 0) continue;
      if (l_first(n) == 0) l_first(n) = ie;
      l_last(n) = ie;
    }
}

void count_elems_at_elem(int nelem, int nnode, int /*npoin*/, const ivec& l_first, const ivec& l_last,
                         const imat& nodes, int needs, ivec& l_to_l_sum) {
  const int need = needs >= 2 ? needs : 1;
  int el[max_nnode];
  int lonely = 0;
  for (int ie = 1; ie <= nelem; ++ie) l_to_l_sum(ie) = 0;
  for (int ie = 1; ie <= nelem; ++ie) {
    spr_elem_type_db::get_elem_nodes(ie, nnode, nodes, el);
    // Only elements between the first and last element of ie's nodes can
    // share a node with it.
    int l_start = nelem, l_stop = 0;
    for (int in = 0; in < nnode; ++in) {
      const int n = el[in];
      if (n <= 0) continue;
      l_start = std::min(l_start, l_first(n));
      l_stop = std::max(l_stop, l_last(n));
    }
    int kount = 0;
    for (int lt = l_start; lt <= l_stop; ++lt) {
      if (lt == ie) continue;
      int found = 0;
      for (int in = 1; in <= nnode; ++in) {
        const int n = nodes(in, lt);
        if (n < 1 || ie < l_first(n) || ie > l_last(n)) continue;  // n cannot be a node of ie
        if (!has_node(el, nnode, n)) continue;
        if (++found == need) {
          ++kount;
          break;
        }
      }
    }
    l_to_l_sum(ie) = kount;
    if (kount == 0) ++lonely;
  }
  if (lonely > 0) fio::screen(fmt::ld("Warning, ", lonely, " elements have no element neighbors"));
}

void form_elems_at_el(int nelem, int nnode, int /*npoin*/, const ivec& l_first, const ivec& l_last, const imat& nodes,
                      int /*ndime*/, const ivec& l_to_l_sum, imat& l_to_l_neigh, int neigh_l, int needs) {
  const int need = needs >= 2 ? needs : 1;
  int el[max_nnode];
  auto entries = [&](int ie) {  // positive entries of column ie
    int k = 0;
    while (k < neigh_l && l_to_l_neigh(k + 1, ie) > 0) ++k;
    return k;
  };
  for (int ie = 1; ie <= nelem; ++ie)
    for (int k = 1; k <= neigh_l; ++k) l_to_l_neigh(k, ie) = 0;
  // Each pair is found once, from its lower element, and entered in both
  // lists: lower neighbours are already in a column when its element comes,
  // and the higher ones follow in ascending order.
  for (int ie = 1; ie <= nelem; ++ie) {
    int kount = entries(ie);
    if (kount >= l_to_l_sum(ie)) continue;
    spr_elem_type_db::get_elem_nodes(ie, nnode, nodes, el);
    int l_start = nelem + 1, l_stop = 0;
    for (int in = 0; in < nnode; ++in) {
      const int n = el[in];
      if (n <= 0) continue;
      l_start = std::min(l_start, l_first(n));
      l_stop = std::max(l_stop, l_last(n));
    }
    l_start = std::max(l_start, ie + 1);
    for (int lt = l_start; lt <= l_stop && kount < l_to_l_sum(ie); ++lt) {
      int found = 0;
      for (int in = 1; in <= nnode; ++in) {
        const int n = nodes(in, lt);
        if (n < 1 || ie < l_first(n) || ie > l_last(n)) continue;
        if (!has_node(el, nnode, n)) continue;
        if (++found == need) {
          ++kount;
          if (kount <= neigh_l) l_to_l_neigh(kount, ie) = lt;
          const int where = entries(lt);
          if (where < l_to_l_sum(lt) && where < neigh_l) l_to_l_neigh(where + 1, lt) = ie;
          break;
        }
      }
    }
  }
}

void count_l_at_node(int nelem, int nnode, int npoin, const imat& nodes, ivec& l_to_n_sum) {
  for (int n = 1; n <= npoin; ++n) l_to_n_sum(n) = 0;
  for (int ie = 1; ie <= nelem; ++ie)
    for (int in = 1; in <= nnode; ++in) {
      const int n = nodes(in, ie);
      if (n >= 1 && n <= npoin) ++l_to_n_sum(n);
    }
}

void calc_gp_coord(const imat& nodes, const rmat& x, rarr3& coogp, int nelem, int nnode, int /*npoin*/, int ndime,
                   int ngaus) {
  namespace et = spr_elem_type_db;
  for (int ie = 1; ie <= nelem; ++ie) {
    for (int in = 1; in <= nnode; ++in) et::elem_nodes(in) = nodes(in, ie);
    for (int in = 1; in <= nnode; ++in)
      for (int j = 1; j <= ndime; ++j) et::coord(in, j) = x(j, et::elem_nodes(in));
    for (int ip = 1; ip <= ngaus; ++ip) {
      et::get_h_at_qp(ip, et::h.data());
      for (int j = 1; j <= ndime; ++j) {
        double c = 0.0;
        for (int in = 1; in <= nnode; ++in) c += et::h(in) * et::coord(in, j);
        coogp(j, ip, ie) = c;
      }
    }
  }
}

namespace {

// True when old element io holds the point xn: one of its triangles has xn
// in its bounding box widened by nonear's tolerance and no area coordinate
// of xn below -0.05.
bool holds_point(const imat& l_old, const rmat& coora, int nnode, int ndime, int io, const double* xn) {
  int l[6], ntri = 0;
  double xt[9];
  trian(nnode, l_old.ptr(1, io), l, ntri);
  for (int t = 0; t < ntri; ++t) {
    const double* x1 = coora.ptr(1, l[3 * t]);
    const double* x2 = coora.ptr(1, l[3 * t + 1]);
    const double* x3 = coora.ptr(1, l[3 * t + 2]);
    for (int j = 0; j < ndime; ++j) {
      xt[j] = x1[j];
      xt[ndime + j] = x2[j];
      xt[2 * ndime + j] = x3[j];
    }
    if (nonear(xn, xt, ndime)) continue;
    const double area = det2(x1, x2, x3, ndime, true);
    // A triangle of zero area has no area coordinates: it holds nothing.
    if (area == 0.0) continue;
    if (det2(x2, x3, xn, ndime, false) / area < -0.05) continue;
    if (det2(x3, x1, xn, ndime, false) / area < -0.05) continue;
    if (det2(x1, x2, xn, ndime, false) / area < -0.05) continue;
    return true;
  }
  return false;
}

// A uniform grid of cells over the old elements of a plane mesh, about one
// cell per element: each element is listed in every cell that its bounding
// box, widened by nonear's tolerance, overlaps. An element can hold only the
// points of the cells it is listed in, so a cell's list holds every element
// that the search from any start would find for a point of the cell.
struct cell_index {
  double x0[2] = {0, 0}, x1[2] = {0, 0}, h[2] = {1, 1};
  int nc[2] = {0, 0};
  ivec first, items;  // elements of cell c: items(first(c) .. first(c + 1) - 1)

  int cell(double v, int j) const { return std::min(int((v - x0[j]) / h[j]), nc[j] - 1); }
  // The cell of xn, 0 for a point outside the grid (or not a number).
  int cell_of(const double* xn) const {
    for (int j = 0; j < 2; ++j)
      if (!(xn[j] >= x0[j] && xn[j] <= x1[j])) return 0;
    return cell(xn[1], 1) * nc[0] + cell(xn[0], 0) + 1;
  }

  // False (and no cells) for coordinates that are not finite or elements
  // that overlap so much that the lists would outgrow the mesh: the plain
  // search serves those.
  bool build(const imat& l_old, const rmat& coora, int nnode) {
    const int ne_old = int(l_old.size(2));
    constexpr double tol = 1.0e-4;  // nonear's default
    rmat box(4, ne_old);             // lo x, lo y, hi x, hi y, widened
    for (int j = 0; j < 2; ++j) {
      x0[j] = std::numeric_limits<double>::max();
      x1[j] = -std::numeric_limits<double>::max();
    }
    for (int ie = 1; ie <= ne_old; ++ie) {
      for (int j = 0; j < 2; ++j) {
        double lo = coora(j + 1, l_old(1, ie)), hi = lo;
        for (int in = 2; in <= nnode; ++in) {
          lo = std::min(lo, coora(j + 1, l_old(in, ie)));
          hi = std::max(hi, coora(j + 1, l_old(in, ie)));
        }
        box(j + 1, ie) = lo - tol;
        box(j + 3, ie) = hi + tol;
        x0[j] = std::min(x0[j], lo - tol);
        x1[j] = std::max(x1[j], hi + tol);
      }
    }
    const double w = x1[0] - x0[0], d = x1[1] - x0[1];
    if (!std::isfinite(w) || !std::isfinite(d)) return false;
    for (int ie = 1; ie <= ne_old; ++ie)
      for (int k = 1; k <= 4; ++k)
        if (!std::isfinite(box(k, ie))) return false;
    nc[0] = int(std::clamp(std::sqrt(double(ne_old) * w / d), 1.0, double(ne_old)));
    nc[1] = std::max(ne_old / nc[0], 1);
    h[0] = w / nc[0];
    h[1] = d / nc[1];
    const int ncell = nc[0] * nc[1];
    first.allocate(ncell + 1);
    long long listed = 0;
    for (int ie = 1; ie <= ne_old; ++ie) {
      const long long ni = cell(box(3, ie), 0) - cell(box(1, ie), 0) + 1;
      listed += ni * (cell(box(4, ie), 1) - cell(box(2, ie), 1) + 1);
    }
    if (listed > 16LL * ne_old) return false;
    // Two passes: counts, then the lists (elements ascending in each).
    for (int pass = 0; pass < 2; ++pass) {
      ivec next;
      if (pass == 1) {
        first(1) = 1;
        for (int c = 2; c <= ncell + 1; ++c) first(c) += first(c - 1);
        items.allocate(first(ncell + 1) - 1);
        next.allocate(ncell);
        for (int c = 1; c <= ncell; ++c) next(c) = first(c);
      }
      for (int ie = 1; ie <= ne_old; ++ie) {
        const int i0 = cell(box(1, ie), 0), i1 = cell(box(3, ie), 0);
        const int j0 = cell(box(2, ie), 1), j1 = cell(box(4, ie), 1);
        for (int j = j0; j <= j1; ++j)
          for (int i = i0; i <= i1; ++i) {
            const int c = j * nc[0] + i + 1;
            if (pass == 0) ++first(c + 1);  // counts, shifted by one
            else items(next(c)++) = ie;
          }
      }
    }
    return true;
  }
};

}  // namespace

void find_gp_lproj(const imat& l_old, const rmat& coora, const rarr3& cgp_new, imat& l_proj, int ne_new, int nnode,
                   int ngaus) {
  const int ndime = ctrl_db::ndime;
  const int ne_old = int(l_old.size(2));
  for (int ie = 1; ie <= ne_new; ++ie)
    for (int ig = 1; ig <= ngaus; ++ig) l_proj(ig, ie) = 0;
  // In the plane the cells give the candidates; the point goes to the first
  // of them that holds it counting on from the search start, which is the
  // element a test of every element from that start finds first.
  cell_index cells;
  const bool plane = ndime == 2 && ne_old > 0 && cells.build(l_old, coora, nnode);
  int io = 1;  // carried from one point to the next
  for (int ie = 1; ie <= ne_new; ++ie)
    for (int ig = 1; ig <= ngaus; ++ig) {
      const double* xn = cgp_new.ptr(1, ig, ie);
      const int start = io;
      bool placed = false;
      const int c = plane ? cells.cell_of(xn) : 0;
      if (c > 0) {
        int best_off = ne_old;
        for (int k = cells.first(c); k < cells.first(c + 1); ++k) {
          const int el = cells.items(k);
          const int off = (el - start + ne_old) % ne_old;
          if (off < best_off && holds_point(l_old, coora, nnode, ndime, el, xn)) {
            best_off = off;
            io = el;
            placed = true;
          }
        }
      } else {
        // Outside the cells (or not in the plane): every element in turn.
        while (ne_old > 0) {
          if (holds_point(l_old, coora, nnode, ndime, io, xn)) {
            placed = true;
            break;
          }
          io = io == ne_old ? 1 : io + 1;
          if (io == start) break;
        }
      }
      if (!placed) {
        if (fio::write_line(lispa0::lures, fmt::ld(ig, " of", ie, " not placed, fatal error")) != 0) runen2("");
        runen3(fmt::ld(ig, " of", ie, " not placed, fatal error"));
      }
      l_proj(ig, ie) = io;
    }
}

}  // namespace vosk::form_patch_lib
