#include "remesh/form_patch_lib.h"

#include <algorithm>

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

void find_gp_lproj(const imat& l_old, const rmat& coora, const rarr3& cgp_new, imat& l_proj, int ne_new, int nnode,
                   int ngaus) {
  const int ndime = ctrl_db::ndime;
  const int ne_old = int(l_old.size(2));
  for (int ie = 1; ie <= ne_new; ++ie)
    for (int ig = 1; ig <= ngaus; ++ig) l_proj(ig, ie) = 0;
  int io = 1;  // carried from one point to the next
  int l[6], ntri = 0;
  double xt[9];
  for (int ie = 1; ie <= ne_new; ++ie)
    for (int ig = 1; ig <= ngaus; ++ig) {
      const double* xn = cgp_new.ptr(1, ig, ie);
      const int start = io;
      bool placed = false;
      while (ne_old > 0) {
        trian(nnode, l_old.ptr(1, io), l, ntri);
        for (int t = 0; t < ntri && !placed; ++t) {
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
          placed = true;
        }
        if (placed) break;
        io = io == ne_old ? 1 : io + 1;
        if (io == start) break;
      }
      if (!placed) {
        if (fio::write_line(lispa0::lures, fmt::ld(ig, " of", ie, " not placed, fatal error")) != 0) runen2("");
        runen3(fmt::ld(ig, " of", ie, " not placed, fatal error"));
      }
      l_proj(ig, ie) = io;
    }
}

}  // namespace vosk::form_patch_lib
