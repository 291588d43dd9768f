// Nodal sums of the parallel element loops in a fixed order: the slots of
// a set.
//
// Each element of a set writes what it adds to nodal entries (residual
// forces, heat flows) into slots of its own: slot k (0-based) of element ie
// is number q = (ie - 1) per + k of the set, and holds the node (or the
// equation) it belongs to in this call, 0 for none, and NC values. After the
// element loop the nodes gather their slots, each node by one thread, in
// slot order: the elements in list order, the slots of an element in
// order. Every sum is so formed in one order, whatever the number of
// threads, and the element loop writes no shared entry: no lock, no atomic
// addition. Vertex slots (vfirst <= k < vfirst + verts: the first three
// unless the family says otherwise) also carry the element's surface
// offset, which the top and bottom surfaces gather with the residual.
//
// An element may also have further slots of its own beyond its per (its
// bending stencil's further nodes, which few elements have): they lie
// apart, after every element's regular slots, the elements' in element
// order (xfirst), so that a set whose elements mostly have none keeps the
// regular slots together. In an element's order its further slots come
// after its regular slot xafter - 1. Every further slot of an element adds
// a multiple of one direction (the element's normal): the element keeps
// the direction and one factor a slot, together on one cache line (two
// for more than five slots), and the gather adds factor times direction,
// the product the element would have stored.
//
// The gather table (the nodes that have slots and, per node, its slots in
// order) is built from the slots' nodes, after an element loop in which a
// slot's node changed (the first call, another mesh or numbering) and
// before that loop's gather: an element loop only writes a node that
// differs from the one it finds, and the table is never stale when a gather
// reads it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <omp.h>

#include "auxil/farray.h"

namespace vosk {

template <int NC>
struct nodal_slots {
  int per = 0;    // slots of an element
  int nelem = 0;  // elements
  ivec node;      // (per nelem + further) node of each slot in the last call, 0 none, -1 never written
  rvec val;       // (NC per nelem) the regular slots' values, then the further ones' (xat)
  rmat surf;      // (3, nelem) the element's surface offset (thickness x direction), when asked for
  // The further slots: element ie's are xfirst[ie - 1] .. xfirst[ie] - 1
  // of them (none when xfirst is empty), after regular slot xafter - 1 in
  // its order.
  std::vector<int> xfirst;
  int xafter = 0;
  // Element ie's further values at val[xat + xoff[ie - 1]]: the direction
  // (3), then the factor of each of its further slots; 8 doubles, or 16 for
  // more than five slots, from a cache line's start. val[xat - 8] holds 1,
  // the factor of every regular slot in a gather of a set with further
  // slots.
  std::vector<int> xoff;
  int xat = 0;
  // The table: the nodes with slots (gnode), the slots of node gnode(m) in
  // gent(gptr(m) .. gptr(m + 1) - 1), and for each such entry the element
  // (1-based) when it is a vertex slot, else 0 (gvert), and its element
  // (gelem). gent is the place in val of the entry's values (of a further
  // slot: its element's direction), and with further slots gfac the place
  // of its factor (1 for a regular slot): the entry adds factor times
  // values.
  ivec gnode, gptr, gent, gvert, gelem, gfac;
  int changed = 0;  // a slot's node changed in this call's loop (a relaxed atomic inside it)
  // The layout of a family's slots: 0 to be decided again before the next
  // loop (a new strategy, a numbering; a relaxed atomic inside the loop),
  // and whether the set had hanging sides then.
  int layout = 0;
  bool hanging = false;
  int vfirst = 0, verts = 3;  // the vertex slots of an element
  // The sums of a loop whose threads add up the nodes that only their own
  // block of elements adds to (block_sum_loop, auxil/slot_loop.h), laid out
  // for owned_nt threads in blocks of owned_chunk elements (owned_nt 0:
  // to be laid out again; a table built anew drops them): the way of each
  // slot (route: -1 no node, -2 a shared node's slot, else 2 j + 1 for the
  // first slot of owned node j and 2 j for its further ones), the owned
  // nodes (onode) with the first element that adds to them (ofirst), block
  // b's owned nodes obegin[b] .. obegin[b + 1] - 1, their running sums
  // (osum, NC a node), and the shared nodes' places in the table (shared).
  int owned_nt = 0, owned_chunk = 0;
  bool tabled = false;  // the table holds the slots' nodes (built since they were laid out)
  std::vector<int> route, onode, ofirst, obegin, shared;
  std::vector<double> osum;
  std::vector<int> onodes_of;     // the loop threads' nodes of their element in hand
  std::vector<double> ovalues_of;  // and its values

  // Before a call's element loop: slots for nelem elements of per slots
  // each (new slots have no node yet, so that the loop finds them changed).
  // Slots laid out anew drop the further slots (for further to lay out
  // again) and count as changed: the table is made from the nodes that
  // this call's loop writes, also when it writes none (its first element
  // failed), so that no gather reads a table of slots that are gone, whose
  // nodes the residual of another model may not hold.
  void size(int ne, int np, bool surfaces) {
    const bool anew = ne != nelem || np != per;
    if (anew) {
      xfirst.clear();
      nelem = ne;
      per = np;
      allocate();
    }
    if (surfaces && surf.size(2) != std::max(nelem, 1)) surf = rmat(3, std::max(nelem, 1));
    changed = anew ? 1 : 0;
  }

  // The further slots of the elements, count(ie) for element ie, after
  // their regular slot after - 1, further slot j of element ie given to
  // node(ie, j) (> 0) for the calls to come (after size; the slots laid out
  // anew only when the counts change).
  template <class Count, class Node>
  void further(Count count, Node node_of, int after) {
    bool same = int(xfirst.size()) == nelem + 1 && xafter == after;
    int at = 0;
    for (int ie = 1; ie <= nelem && same; ++ie) {
      same = xfirst[std::size_t(ie - 1)] == at;
      at += count(ie);
    }
    if (!same || xfirst[std::size_t(nelem)] != at) {
      xafter = after;
      xfirst.assign(std::size_t(nelem) + 1, 0);
      for (int ie = 1; ie <= nelem; ++ie) xfirst[std::size_t(ie)] = xfirst[std::size_t(ie - 1)] + count(ie);
      allocate();
    }
    for (int ie = 1; ie <= nelem; ++ie)
      for (int j = 0; j < further_of(ie); ++j) {
        int& s = node.data()[per * nelem + xfirst[std::size_t(ie - 1)] + j];
        const int n = node_of(ie, j);
        if (s != n) {
          s = n;
          changed = 1;
        }
      }
  }
  // The further slots of element ie.
  int further_of(int ie) const {
    return xfirst.empty() ? 0 : xfirst[std::size_t(ie)] - xfirst[std::size_t(ie - 1)];
  }

  // The values of slot k of element ie, which now belongs to node n (> 0).
  double* at(int ie, int k, int n) {
    const int q = (ie - 1) * per + k;
    int& s = node.data()[q];
    if (s != n) {
      s = n;
      std::atomic_ref<int>(changed).store(1, std::memory_order_relaxed);
    }
    return val.data() + std::ptrdiff_t(NC) * q;
  }
  // Slots k0 .. k0 + m - 1 of element ie belong to the nodes nd[0 .. m - 1]
  // in this call (a node below 1: none). The nodes are compared all
  // together first and written only when one differs, so that an
  // unchanged patch reads its line and dirties nothing.
  // With known_nonnegative the caller knows that no entry is below 0 (the
  // comparison then needs no clamp).
  template <bool known_nonnegative = false>
  void nodes_to(int ie, int k0, int m, const int* nd) {
    int* s = node.data() + (ie - 1) * per + k0;
    int diff = 0;
    for (int k = 0; k < m; ++k) diff |= s[k] ^ (known_nonnegative ? nd[k] : std::max(nd[k], 0));
    if (diff == 0) return;
    for (int k = 0; k < m; ++k) s[k] = std::max(nd[k], 0);
    std::atomic_ref<int>(changed).store(1, std::memory_order_relaxed);
  }
  // The values of slot k of element ie, whose node at or none gives (the
  // slots of an element lie together).
  double* values(int ie, int k) { return val.data() + std::ptrdiff_t(NC) * ((ie - 1) * per + k); }
  // Slot k of element ie adds nothing in this call.
  void none(int ie, int k) { none_at((ie - 1) * per + k); }
  // The forces f(NC, m) (entries st apart) of element ie's patch nodes
  // 1 .. m (node_of(k), 0 for none) into its slots 0 .. m - 1; a slot
  // without a node adds nothing.
  template <class Node>
  void put(int ie, int m, Node node_of, const double* f, int st = 1) {
    for (int k = 0; k < m; ++k) {
      const int n = node_of(k + 1);
      if (n <= 0) {
        none(ie, k);
        continue;
      }
      double* r = at(ie, k, n);
      for (int d = 0; d < NC; ++d) r[d] = f[st * (NC * k + d)];
    }
  }
  // The values of element ie's further slots, which keep the nodes that
  // further gave them: the direction (3), then the factor of each slot
  // (further slot j adds factor [3 + j] times the direction); and further
  // slot j adding nothing in this call and the calls to come.
  double* further_values(int ie) { return val.data() + xat + xoff[std::size_t(ie - 1)]; }
  void further_none(int ie, int j) { none_at(per * nelem + xfirst[std::size_t(ie - 1)] + j); }
  // Element ie's further slots in one number, for a loop to keep beside its
  // other data of the element (where it reads no slot table): their count
  // (below 8) plus the offset of their values (a multiple of 8); and the
  // values and the lines they lie in from that number (a count of 0: none).
  int further_place(int ie) const {
    const int n = further_of(ie);
    return n == 0 ? 0 : xoff[std::size_t(ie - 1)] + n;
  }
  static int further_count(int place) { return place & 7; }
  double* further_values_at(int place) { return val.data() + xat + (place & ~7); }
  void further_ahead(int place) const {
    if ((place & 7) == 0) return;
    const double* f = val.data() + xat + (place & ~7);
    __builtin_prefetch(f, 1);
    if ((place & 7) > 5) __builtin_prefetch(f + 8, 1);
  }
  // Asks for the lines that element ie's regular slots (nodes and values)
  // lie in, for writing, a while before its forces; ahead, its further
  // ones' too.
  void ahead_regular(int ie) const {
    const int q = (ie - 1) * per;
    __builtin_prefetch(node.data() + q, 1);
    const char* v = reinterpret_cast<const char*>(val.data() + std::ptrdiff_t(NC) * q);
    for (int o = 0; o < int(sizeof(double)) * NC * per; o += 64) __builtin_prefetch(v + o, 1);
  }
  void ahead(int ie) const {
    ahead_regular(ie);
    if (xoff.empty()) return;
    const int nx = xoff[std::size_t(ie)] - xoff[std::size_t(ie - 1)];
    const double* f = val.data() + xat + xoff[std::size_t(ie - 1)];
    for (int o = 0; o < nx; o += 8) __builtin_prefetch(f + o, 1);
  }
  // The slots k0 .. k1 - 1 (k0 .. per - 1) of element ie add nothing in
  // this call.
  void none_to(int ie, int k0, int k1) {
    for (int k = k0; k < k1; ++k) none(ie, k);
  }
  void none_from(int ie, int k0) { none_to(ie, k0, per); }

  // The table from the slots' nodes (serial, between the element loop and
  // the gather; it allocates).
  void build() {
    const int nq = per * nelem + (xfirst.empty() ? 0 : xfirst.back());
    const int* nd = node.data();
    int top = 0;
    for (int q = 0; q < nq; ++q) top = std::max(top, nd[q]);
    std::vector<int> count(std::size_t(top) + 1, 0);
    int ne = 0;
    for (int q = 0; q < nq; ++q)
      if (nd[q] > 0) ++count[std::size_t(nd[q])], ++ne;
    int nn = 0;
    for (int n = 1; n <= top; ++n) nn += count[std::size_t(n)] > 0;
    gnode = ivec(std::max(nn, 1));
    gptr = ivec(nn + 1);
    gent = ivec(std::max(ne, 1));
    gvert = ivec(std::max(ne, 1));
    gelem = ivec(std::max(ne, 1));
    const bool scaled = !xfirst.empty() && xfirst.back() > 0;
    gfac = scaled ? ivec(std::max(ne, 1)) : ivec();
    std::vector<int> next(std::size_t(top) + 1, 0);
    int m = 0, p = 1;
    for (int n = 1; n <= top; ++n) {
      if (count[std::size_t(n)] == 0) continue;
      gnode(++m) = n;
      gptr(m) = p;
      next[std::size_t(n)] = p;
      p += count[std::size_t(n)];
    }
    gptr(nn + 1) = p;
    owned_nt = 0;
    tabled = true;
    // Each node's entries in element order, an element's slots in its
    // order: regular slots below xafter, further slots, the other regular
    // ones.
    const auto entry = [&](int q, int ie, int ent, int fac, int vert) {
      const int n = nd[q];
      if (n <= 0) return;
      const int at = next[std::size_t(n)]++;
      gent(at) = ent;
      if (scaled) gfac(at) = fac;
      gvert(at) = vert;
      gelem(at) = ie;
    };
    const int split = scaled ? std::clamp(xafter, 0, per) : per;
    for (int ie = 1; ie <= nelem; ++ie) {
      const int q0 = (ie - 1) * per;
      const auto regular = [&](int k) {
        entry(q0 + k, ie, NC * (q0 + k), xat - 8, k >= vfirst && k < vfirst + verts ? ie : 0);
      };
      for (int k = 0; k < split; ++k) regular(k);
      if (scaled) {
        const int f0 = per * nelem + xfirst[std::size_t(ie - 1)];
        const int x0 = xat + xoff[std::size_t(ie - 1)];
        for (int j = 0; j < further_of(ie); ++j) entry(f0 + j, ie, x0, x0 + 3 + j, 0);
      }
      for (int k = split; k < per; ++k) regular(k);
    }
  }

  // The table, built by one thread when a slot's node changed in the loop
  // just ended; called by every thread of the region after the loop's
  // barrier (nothing writes the flag until the next call), with a barrier
  // at its end when it builds, and true then.
  bool refresh() {
    if (std::atomic_ref<int>(changed).load(std::memory_order_relaxed) == 0) return false;
#pragma omp single
    build();
    return true;
  }
  // The nodes of the table.
  int nodes() const { return std::max(int(gptr.size()) - 1, 0); }

 private:
  void none_at(int q) {
    int& s = node.data()[q];
    if (s != 0) {
      s = 0;
      std::atomic_ref<int>(changed).store(1, std::memory_order_relaxed);
    }
  }
  // The slots anew, none written yet.
  // The further values after the regular ones: from the next line's start
  // but one, the line before holding the regular slots' factor 1.
  void allocate() {
    owned_nt = 0;
    tabled = false;
    const int nq = per * nelem + (xfirst.empty() ? 0 : xfirst.back());
    node = ivec(std::max(nq, 1));
    node.fill(-1);
    xoff.clear();
    xat = 0;
    if (xfirst.empty() || xfirst.back() == 0) {
      val = rvec(std::max(NC * per * nelem, 1));
      return;
    }
    xoff.assign(std::size_t(nelem) + 1, 0);
    for (int ie = 1; ie <= nelem; ++ie) {
      const int nf = further_of(ie);
      xoff[std::size_t(ie)] = xoff[std::size_t(ie - 1)] + (nf == 0 ? 0 : nf <= 5 ? 8 : 16);
    }
    val = rvec(NC * per * nelem + 16 + xoff.back());
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(val.data() + NC * per * nelem);
    xat = NC * per * nelem + int((64 - end % 64) % 64 / sizeof(double)) + 8;
    val.data()[xat - 8] = 1.0;
  }
};

// The nodes of a gather of nn nodes on nt threads that a thread takes at a
// time: 512, or fewer so that every thread has at least four takes.
inline int slots_nodes_per_take(int nn, int nt) {
  const int four = 4 * std::max(nt, 1);
  return std::clamp((nn + four - 1) / four, 1, 512);
}

namespace slots_detail {

// How many table entries ahead the gather asks for a slot's values.
constexpr int slots_ahead = 48;

// The gather of the table's nodes gnode(m), m = mb .. me - 1, into to (see
// gather below).
// An entry adds its values (scaled false) or its factor times its values
// (a set with further slots; a regular slot's factor is 1, by which a
// product is the value itself).
template <int NC, bool surfaces, bool scaled>
void gather_run(const nodal_slots<NC>& s, int last, rmat& to, bool bottom, rmat* coorb, bool top, rmat* coort,
                ivec* ifact, int mb, int me) {
  const int nn = s.gptr.size() - 1;
  const double* v = s.val.data();
  const int* gfac = s.gfac.data();
  const bool all = last >= s.nelem;
  // The table through plain pointers: gnode(m) = gnode[m - 1] and so on.
  const int* gnode = s.gnode.data();
  const int* gptr = s.gptr.data();
  const int* gent = s.gent.data();
  const int* gvert = s.gvert.data();
  const int* gelem = s.gelem.data();
  const int nent = nn > 0 ? gptr[nn] - 1 : 0;
  for (int m = mb; m < me; ++m) {
    const int n = gnode[m - 1];
    double* tn = to.ptr(1, n);
    double r[NC];
#pragma GCC unroll 4
    for (int c = 0; c < NC; ++c) r[c] = tn[c];
    for (int p = gptr[m - 1]; p < gptr[m]; ++p) {
      // The slots lie apart in element order: ask for the one read some
      // entries ahead.
      if (p + slots_ahead <= nent) __builtin_prefetch(v + gent[p + slots_ahead - 1]);
      if (!all && gelem[p - 1] > last) break;  // a node's slots come in element order
      const double* f = v + gent[p - 1];
      if constexpr (scaled) {
        const double y = v[gfac[p - 1]];
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) r[c] += y * f[c];
      } else {
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) r[c] += f[c];
      }
      if constexpr (surfaces) {
        const int e = gvert[p - 1];
        if (e == 0) continue;
        for (int d = 1; d <= 3; ++d) {
          if (bottom) (*coorb)(d, n) -= s.surf(d, e);
          if (top) (*coort)(d, n) += s.surf(d, e);
        }
        (*ifact)(n) += 2;
      }
    }
#pragma GCC unroll 4
    for (int c = 0; c < NC; ++c) tn[c] = r[c];
  }
}

template <int NC, bool surfaces>
void gather_nodes(const nodal_slots<NC>& s, int last, rmat& to, bool bottom, rmat* coorb, bool top, rmat* coort,
                  ivec* ifact, int mb, int me) {
  if (s.gfac.size() > 0)
    gather_run<NC, surfaces, true>(s, last, to, bottom, coorb, top, coort, ifact, mb, me);
  else
    gather_run<NC, surfaces, false>(s, last, to, bottom, coorb, top, coort, ifact, mb, me);
}

// The gather of every node of the table, the nodes shared out among the
// threads of the region in one block of consecutive nodes each (the whole
// table on one thread), without a barrier at its end.
template <int NC, bool surfaces>
void gather(const nodal_slots<NC>& s, int last, rmat& to, bool bottom, rmat* coorb, bool top, rmat* coort,
            ivec* ifact) {
  const long long nn = std::max<long long>(s.gptr.size(), 1) - 1;
  const int nt = omp_get_num_threads(), t = omp_get_thread_num();
  gather_nodes<NC, surfaces>(s, last, to, bottom, coorb, top, coort, ifact, int(1 + nn * t / nt),
                             int(1 + nn * (t + 1) / nt));
}

}  // namespace slots_detail

// The gather into the nodal values to(c, n), c = 1 .. 3, of the slots of
// the elements up to last (the set's count when every element was
// computed), called by every thread of the region, each gathering a block
// of consecutive nodes, without a barrier at its end. Each node adds its slots
// in order to its value, as a serial loop over the elements adds them.
inline void slots_gather(const nodal_slots<3>& s, int last, rmat& to) {
  slots_detail::gather<3, false>(s, last, to, false, nullptr, false, nullptr, nullptr);
}
// The same, and the vertex slots' surface offsets subtracted from the
// bottom surface and added to the top one, each counter raised by 2.
inline void slots_gather(const nodal_slots<3>& s, int last, rmat& to, bool bottom, rmat& coorb, bool top,
                         rmat& coort, ivec& ifact) {
  if (bottom || top)
    slots_detail::gather<3, true>(s, last, to, bottom, &coorb, top, &coort, &ifact);
  else
    slots_detail::gather<3, false>(s, last, to, false, nullptr, false, nullptr, nullptr);
}

// The same for the table's nodes mb .. me - 1 alone (1-based: a run of
// the nodes that a thread takes).
inline void slots_gather_nodes(const nodal_slots<3>& s, int last, rmat& to, bool bottom, rmat& coorb, bool top,
                               rmat& coort, ivec& ifact, int mb, int me) {
  if (bottom || top)
    slots_detail::gather_nodes<3, true>(s, last, to, bottom, &coorb, top, &coort, &ifact, mb, me);
  else
    slots_detail::gather_nodes<3, false>(s, last, to, false, nullptr, false, nullptr, nullptr, mb, me);
}

// The same for the plane families: to(c, n), c = 1, 2.
inline void slots_gather(const nodal_slots<2>& s, int last, rmat& to) {
  slots_detail::gather<2, false>(s, last, to, false, nullptr, false, nullptr, nullptr);
}

// The gather into the entries to(n) of the slots of one value.
inline void slots_gather(const nodal_slots<1>& s, rvec& to) {
  const int nn = s.gptr.size() - 1;
  const double* v = s.val.data();
#pragma omp for schedule(static) nowait
  for (int m = 1; m <= nn; ++m) {
    const int n = s.gnode(m);
    double r = to(n);
    for (int p = s.gptr(m); p < s.gptr(m + 1); ++p) r += v[s.gent(p)];
    to(n) = r;
  }
}

}  // namespace vosk
