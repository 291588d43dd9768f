#include "remesh/exnods.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"
#include "mainp/timing.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// Lines of " nodes :" with up to ten labels of eight characters.
void list_labels(int u, const ivec& labs, int n) {
  std::string line;
  for (int i = 1; i <= n; ++i) {
    if (line.empty()) line = " nodes :";
    line += fmt::I(labs(i), 8);
    if (i % 10 == 0 || i == n) {
      wline(u, line);
      line.clear();
    }
  }
}

// The five history lists in the order the exchange handles them.
struct hist_list {
  int* count;
  ivec* nodes;
};
std::vector<hist_list> history_lists() {
  using namespace outp_db;
  return {{&nreqd, &nprqd}, {&nreqa, &nprqa}, {&nreqv, &nprqv}, {&nreql, &nprql}, {&nreqc, &nprqc}};
}

}  // namespace

void deloln(int iwrit, int numpo, const ivec& nodset, int /*npoin*/, int& maxnn, ndinf_db::list_ndata& ndi,
            std::string_view /*refset*/) {
  const int u = lispa0::lures;
  wline(u, "");
  wline(u, "");
  wline(u, "   Deleting " + inttoch(numpo, 1) + " Nodes after Remeshing");
  for (int i = 1; i <= numpo; ++i) {
    bool found = false;
    ndinf_db::l_search(ndi, nodset(i), found);
    if (!found) {
      if (iwrit == 1) list_labels(u, nodset, i);
      runend("DELOLN: Node not found, Int. ERROR");
    }
    ndinf_db::delete_nd(ndi);
  }
  // The labels leave every node set that holds them (a node may belong to
  // several), in one pass over each set.
  std::vector<int> gone(nodset.data(), nodset.data() + std::max(numpo, 0));
  std::sort(gone.begin(), gone.end());
  nsets_db::nset* ns = nullptr;
  for (nsets_db::nsdb_head(ns); ns; nsets_db::nsdb_next(ns)) {
    nsets_db::ns_head(*ns);
    // Deleting the last label puts the cursor back on the first: the walk
    // then meets only labels already kept and ends.
    while (!nsets_db::end_ns(*ns)) {
      if (std::binary_search(gone.begin(), gone.end(), nsets_db::get_label(*ns)))
        nsets_db::delete_node(*ns);
      else
        nsets_db::ns_next(*ns);
    }
  }
  if (iwrit == 1) list_labels(u, nodset, numpo);

  maxnn = 0;
  for (ndinf_db::l_head(ndi); !ndinf_db::eol(ndi); ndinf_db::l_next(ndi))
    maxnn = std::max(maxnn, ndinf_db::get_nlabel(ndi));

  // Sets emptied by the deletion go, with their names.
  std::vector<std::string> empty;
  for (nsets_db::nsdb_head(ns); ns; nsets_db::nsdb_next(ns))
    if (ns->length == 0) empty.push_back(ns->name);
  for (const std::string& name : empty) {
    bool found = false;
    nsets_db::nsdb_search(name, found, ns);
    if (!found) continue;
    nsets_db::delete_ns();  // the cursor stands on the set found
    esets_db::delete_name(name, 1);
  }
}

void nodfnd(const ivec& lnbnd, const ivec& nlbnd, const rmat& cdbnd, const ivec& oldlb, int& ndnum,
            const double* coorn, bool& found) {
  found = false;
  const int ncont = nlbnd.allocated() ? int(nlbnd.size()) : 0;
  int s = 1;
  for (int l = 1; l <= ncont; s += nlbnd(l), ++l) {
    const int e = s + nlbnd(l) - 1;
    if (e < s) continue;
    bool near = true;
    for (int i = 1; i <= 2 && near; ++i) {
      double lo = cdbnd(i, s), hi = lo;
      for (int j = s + 1; j <= e; ++j) {
        lo = std::min(lo, cdbnd(i, j));
        hi = std::max(hi, cdbnd(i, j));
      }
      const double tol = 0.1 * (hi - lo);
      near = !(coorn[i - 1] < lo - tol || coorn[i - 1] > hi + tol);
    }
    if (!near) continue;
    for (int j = s; j <= e; ++j) {
      const double dx = coorn[0] - cdbnd(1, j), dy = coorn[1] - cdbnd(2, j);
      if (std::sqrt(dx * dx + dy * dy) < 1.0e-6) {
        const int n = lnbnd(j);
        if (n < 1 || n > oldlb.size()) runen3("NODFND: boundary point of no node");
        ndnum = oldlb(n);
        found = true;
        return;
      }
    }
  }
}

void verifd(int& nreqd, ivec& nprqd, int numpo, int ndime, int numpn, const rmat& coord, const rmat& coorn,
            const ivec& nodset, const ivec& label) {
  const int nreq = std::min<int>(std::abs(nreqd), nprqd.allocated() ? int(nprqd.size()) : 0);
  // The entries on nodes being replaced.
  std::vector<int> moved;
  for (int i = 1; i <= nreq; ++i) {
    const int n = nprqd(i);
    if (n < 1 || n > label.size()) continue;
    bool replaced = false;
    for (int j = 1; j <= numpo && !replaced; ++j) replaced = nodset(j) == label(n);
    if (replaced) moved.push_back(i);
  }
  if (moved.empty() || numpn < 1) return;
  auto dist2 = [&](int n, int k) {
    double d = 0.0;
    for (int j = 1; j <= ndime; ++j) {
      const double dx = coorn(j, k) - coord(j, n);
      d += dx * dx;
    }
    return d;
  };
  // Each entry takes the nearest new node (the first of equal distance)
  // that no other old node of the list holds; where two old nodes reach for
  // one new node the nearer keeps it (the first of equal distance) and the
  // other looks again. So the entries on a row of old nodes (a platen whose
  // forces are summed) stay on as many new nodes, none counted twice, and
  // an old node keeps the new node that lies on it. A node asked for twice
  // takes one new node; with every new node held, the nearest serves.
  std::vector<int> holder(std::size_t(numpn) + 1, 0), want(moved.size(), 0), got(moved.size(), 0);
  std::vector<double> best_reach(std::size_t(numpn) + 1, 0.0);
  std::vector<int> claim(std::size_t(numpn) + 1, 0);
  for (bool open = true; open;) {
    open = false;
    std::fill(claim.begin(), claim.end(), 0);
    for (std::size_t q = 0; q < moved.size(); ++q) {
      if (got[q] != 0) continue;
      const int n = nprqd(moved[q]);
      int best = 0, any = 0;
      double dmin = 0.0, dany = 0.0;
      for (int k = 1; k <= numpn; ++k) {
        const double d = dist2(n, k);
        if (any == 0 || d < dany) any = k, dany = d;
        const int h = holder[std::size_t(k)];
        if ((h == 0 || h == n) && (best == 0 || d < dmin)) best = k, dmin = d;
      }
      if (best == 0) {
        got[q] = any;  // every new node held
        continue;
      }
      if (holder[std::size_t(best)] == n) {
        got[q] = best;
        continue;
      }
      want[q] = best;
      int& c = claim[std::size_t(best)];
      if (c == 0 || dmin < best_reach[std::size_t(best)]) c = int(q) + 1, best_reach[std::size_t(best)] = dmin;
    }
    for (std::size_t q = 0; q < moved.size(); ++q) {
      if (got[q] != 0) continue;
      if (claim[std::size_t(want[q])] == int(q) + 1) {
        got[q] = want[q];
        holder[std::size_t(want[q])] = nprqd(moved[q]);
      } else {
        open = true;
      }
    }
  }
  for (std::size_t q = 0; q < moved.size(); ++q) nprqd(moved[q]) = -got[q];
  nreqd = -nreqd;
}

void verife(int& nreqd, ivec& nprqd, int maxnn, bool rzone, const imat& nodlb, const ivec& oldlb) {
  nreqd = std::abs(nreqd);
  const int nreq = std::min<int>(nreqd, nprqd.allocated() ? int(nprqd.size()) : 0);
  const int npairs = rzone && nodlb.allocated() ? int(nodlb.size(2)) : 0;
  int kept = 0;
  for (int i = 1; i <= nreq; ++i) {
    const int m = nprqd(i);
    int lab = 0;
    if (m < 0) {
      lab = maxnn - m;
      int taken = 0;
      for (int c = 1; c <= npairs; ++c)
        if (nodlb(1, c) == lab) taken = std::max(taken, nodlb(2, c));
      if (taken > 0) lab = taken;
    } else if (m > 0 && m <= oldlb.size()) {
      lab = oldlb(m);
    }
    // A request whose node is gone (no new node to move to) is dropped.
    const int n = lab != 0 ? chnode(lab) : 0;
    if (n > 0) nprqd(++kept) = n;
  }
  nreqd = kept;
}

void sortlb(int nn, const ivec& iarr, ivec& indx) {
  for (int i = 1; i <= nn; ++i) indx(i) = i;
  // Stable: equal labels keep their order, and nearly sorted input costs
  // little.
  std::stable_sort(indx.data(), indx.data() + nn, [&](int a, int b) { return iarr(a) < iarr(b); });
}

void del_e_mrea(rmat& mrea, int dim, int elo, int elf) {
  if (dim != 1 && dim != 2) runen3("DEL_E_MREA: dimension must be 1 or 2, Int. ERROR");
  if (!mrea.allocated()) return;
  const int nr = int(mrea.size(1)), nc = int(mrea.size(2));
  const int n = dim == 1 ? nr : nc;
  int lo = std::max(std::min(elo, elf), 1), hi = std::min(std::max(elo, elf), n);
  if (lo > hi) return;
  const int gone = hi - lo + 1;
  rmat out(dim == 1 ? nr - gone : nr, dim == 2 ? nc - gone : nc);
  for (int j = 1, jo = 0; j <= nc; ++j) {
    if (dim == 2 && j >= lo && j <= hi) continue;
    ++jo;
    for (int i = 1, io = 0; i <= nr; ++i) {
      if (dim == 1 && i >= lo && i <= hi) continue;
      out(++io, jo) = mrea(i, j);
    }
  }
  mrea = std::move(out);
}

void exnods(std::string_view refset, bool flag) {
  namespace mm = meshmo_db;
  // Only the mode that takes the current coordinates is built.
  if (!flag) runen3("EXNODS: only the exchange from current coordinates is available");
  const int u = lispa0::lures;
  const int iwrit = outp_db::iwrit;
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  const int numpn = mm::numpn;
  const bool zone = mm::r_elm_zone;
  const std::string name(trim(refset.substr(0, std::min<std::size_t>(refset.size(), 30))));
  if (numpn > 0 && (!mm::coorn.allocated() || mm::coorn.size(1) < ndime || mm::coorn.size(2) < numpn))
    runen3("EXNODS: coordinates of the new nodes missing, Int. ERROR");
  if (numpn > 0 && (!mm::v_new.allocated() || mm::v_new.size(1) < std::min(ndofn, 6) || mm::v_new.size(2) < numpn))
    runen3("EXNODS: velocities of the new nodes missing, Int. ERROR");

  // 1. History requests on replaced nodes move to the nearest new node.
  for (const hist_list& h : history_lists())
    if (*h.count > 0)
      verifd(*h.count, *h.nodes, mm::numpo, ndime, numpn, npo_db::coora, mm::coorn, mm::nodset, npo_db::label);

  // 2. Every node into the record list; the current configuration becomes the
  // reference one.
  ndinf_db::list_ndata ndi;
  load_existing_nodes(ndi);
  for (ndinf_db::l_head(ndi); !ndinf_db::eol(ndi); ndinf_db::l_next(ndi)) {
    ndinf_db::ndata d = ndinf_db::get_ndata(ndi);
    d.coord = d.coora;
    d.coorc = d.coora;
    ndinf_db::put_ndata(ndi, d);
  }

  // 3, 4. The old labels stay for the translations; the arrays go.
  ctrl_db::npoio = ctrl_db::npoin;
  npo_db::oldlb = npo_db::label;
  release_nodal_arrays();
  npo_db::coors.deallocate();
  npo_db::resid.deallocate();
  npo_db::label.deallocate();

  // 5, 6. Old nodes out; the label base above every kept label, NUMFST and,
  // in a zone, every deleted label (the only ones new nodes may take over).
  int maxnn = 0;
  deloln(iwrit, mm::numpo, mm::nodset, ctrl_db::npoin, maxnn, ndi, name);
  int b = std::max(maxnn, mm::n_first);
  if (zone)
    for (int i = 1; i <= mm::numpo; ++i) b = std::max(b, mm::nodset(i));
  mm::maxnn = b / 1000 * 1000 + 1000;
  const int kept = ndinf_db::get_npoin(ndi);

  // 7.
  wline(u, "");
  wline(u, "Number of nodes kept from the previous strategy: " + fmt::I(kept, 6));
  wline(u, std::string(70, '-'));
  wline(u, "");

  // 8. The node set of the new nodes.
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search(name, found, ns);
  std::unique_ptr<nsets_db::nset> fresh;
  if (!found) {
    nsets_db::ns_ini(fresh);
    nsets_db::put_nsname(*fresh, name);
    esets_db::add_name(name, 1);
    ns = fresh.get();
  }

  // 9.
  if (iwrit == 1) {
    wline(u, "");
    wline(u, "");
    wline(u, "   ECHO of the Coordinate Data ");
    wline(u, std::string(5, ' ') + " Node      X" + std::string(14, ' ') + "Y" + std::string(14, ' ') + "Z" +
                 std::string(14, ' ') + "Alfa      Beta      Gamma");
  }

  // 10, 11. The new nodes.
  int pairs = 0;
  if (zone) mm::nodlb.allocate(2, mm::nelbnd);
  for (int k = 1; k <= numpn; ++k) {
    int lab = mm::maxnn + k;
    if (zone) {
      int old = 0;
      bool on = false;
      nodfnd(mm::lnbnd, mm::nlbnd, mm::cdbnd, npo_db::oldlb, old, mm::coorn.ptr(1, k), on);
      if (on) {
        // One pair per boundary point: a second new node on the same point
        // would overrun the table.
        if (pairs >= mm::nelbnd)
          runen3("EXNODS: more new nodes on old boundary points than boundary points");
        ++pairs;
        mm::nodlb(1, pairs) = lab;
        mm::nodlb(2, pairs) = old;
        lab = old;
      }
    }
    if (iwrit == 1) {
      std::string line = fmt::I(lab, 10);
      for (int i = 1; i <= ndime; ++i) line += fmt::E(mm::coorn(i, k), 15, 5);
      wline(u, line);
    }
    nsets_db::add_at_end(*ns, lab);
    ndinf_db::ndata d;
    d.label = lab;
    for (int i = 1; i <= ndime; ++i) d.coord(i) = d.coorc(i) = d.coora(i) = mm::coorn(i, k);
    for (int i = 1; i <= std::min(ndofn, 6); ++i) d.veloc(i) = mm::v_new(i, k);
    ndinf_db::l_insert(ndi, d);
  }

  // 12.
  if (fresh) nsets_db::add_ns_at_end(std::move(fresh));

  // 13, 14. In a zone the nodes go in ascending label order.
  if (zone) {
    const int n = ndinf_db::get_npoin(ndi);
    ivec labs(n), indx(n);
    std::vector<ndinf_db::ndata> recs;
    recs.reserve(std::size_t(n));
    ndinf_db::l_head(ndi);
    for (int i = 1; i <= n; ++i, ndinf_db::l_next(ndi)) {
      recs.push_back(ndinf_db::get_ndata(ndi));
      labs(i) = recs.back().label;
    }
    sortlb(n, labs, indx);
    ndinf_db::ln_ini(ndi);
    for (int i = 1; i <= n; ++i) ndinf_db::add_nd_at_end(ndi, recs[std::size_t(indx(i) - 1)]);
  }

  // 13, 15. The nodal arrays again (kept + numpn nodes); every configuration is the current one.
  ctrl_db::npoin = ndinf_db::get_npoin(ndi);
  build_arrays(ndi);
  npo_db::coors = npo_db::coora;
  npo_db::resid.allocate(ndofn, ctrl_db::npoin);

  // 16. History requests in the new numbering; the renumbering chain must
  // leave these lists as they are.
  for (const hist_list& h : history_lists())
    if (*h.count != 0) verife(*h.count, *h.nodes, mm::maxnn, zone, mm::nodlb, npo_db::oldlb);
  outp_db::hist_renumbered = true;
}

}  // namespace vosk
