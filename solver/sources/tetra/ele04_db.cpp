// The TETRA set and element lists, the copy of a set's counters, the
// activation of its nodes and the node adjacency of the nodal-averaged form,
// the renumbering of its vertices, and the table of the dispatcher's
// operations.
#include "tetra/ele04_db.h"

#include <algorithm>
#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele04_db {

namespace {

// The nodal internal variables of the build being replaced, kept from
// phase 1 to phase 3 of a rebuild, so that each node takes its own back.
struct carry04_t {
  bool any = false;
  ivec lab, sec, ptr, set;
  rvec vals;
};
carry04_t carry04;

// The old node that had the label, 0 when none (the labels ascend).
int carry04_node(int label) {
  const ivec& l = carry04.lab;
  int lo = 1, hi = int(l.size());
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (l(mid) == label) return mid;
    if (l(mid) < label)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

// Each node of the new build whose label had internal variables in the
// old one, with the same section, takes them over.
void carry04_restore(int npoin) {
  if (!carry04.any) return;
  for (int i = 1; i <= npoin; ++i) {
    if (ncc(1, i) <= 1) continue;
    const int o = carry04_node(nglab(i));
    if (o == 0 || carry04.set(o) != 1 || carry04.sec(o) != ncc(2, i)) continue;
    const int n = ngptr(i + 1) - ngptr(i);
    if (carry04.ptr(o + 1) - carry04.ptr(o) != n) continue;
    for (int k = 0; k < n; ++k) ngauv(ngptr(i) + k) = carry04.vals(carry04.ptr(o) + k);
    ngset(i) = 1;
  }
  carry04 = carry04_t{};
}

}  // namespace

void reset() {
  carry04 = carry04_t{};
  sets.clear();
  nodvo = false;
  stab = 0.25;
  built = false;
  ncc.deallocate();
  varn.deallocate();
  nlptr.deallocate();
  nlnod.deallocate();
  ncard.deallocate();
  ngptr.deallocate();
  ngauv.deallocate();
  ngset.deallocate();
  nglab.deallocate();
  maxnn = 0;
  nblocks = {};
  nodal_sums = false;
  restored = false;
  std::vector<std::pair<int, int>>().swap(ne);
  pending_ngv.clear();
  ops = built_ops();
}

// ---- lists ----

void add_ele04(std::unique_ptr<ele04_set> set, ele04_sets& list) { list.push_back(std::move(set)); }

void srch_ele04(const ele04_sets& list, ele04_set*& anter, ele04_set*& posic, std::string_view name, bool& found) {
  const std::string_view n = trim(name);
  anter = nullptr;
  for (const auto& s : list) {
    if (trim(s->sname) == n) {
      found = true;
      posic = s.get();
      return;
    }
    anter = s.get();
  }
  found = false;
  anter = nullptr;
  posic = nullptr;
}

void ini_ele04e(ele04_list& list) { ele04_list().swap(list); }

void add_ele04e(ele04&& e, ele04_list& list) { list.push_back(std::move(e)); }

void comm04(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele04_set& elset) {
  if (indic == 0) {
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
  } else {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
  }
}

// ---- activation and adjacency ----

// The adjacency pass keeps every edge it meets, in order; the patches take
// the distinct neighbours of each node from it (toar04n), so a node has as
// many neighbours as its elements give it.
void adjacency04(const ele04_list& heade, bool& lside) {
  ne.reserve(ne.size() + 6 * heade.size());
  for (const ele04& e : heade) {
    for (int i = 1; i <= 4; ++i) {
      const int m = e.lnods(i);
      if (ncc(2, m) == 0) ncc(2, m) = e.matno;
      for (int j = i + 1; j <= 4; ++j)
        if (e.lnods(j) != m) ne.emplace_back(m, e.lnods(j));
    }
  }
  lside = true;
}

void acvd04(imat& ifpre, ele04_list& heade, bool& lside, bool nodvo_set) {
  npo_db::need_three_translations(ifpre, "ACVD04", "TETRA");
  if (nodvo_set && !lside) adjacency04(heade, lside);
  for (const ele04& e : heade)
    for (int i = 1; i <= 4; ++i) {
      const int n = e.lnods(i);
      if (ifpre(1, n) == 1)
        for (int j = 1; j <= 3; ++j) ifpre(j, n) = 0;
    }
}

void rebuild04(int npoin) {
  carry04 = carry04_t{};
  if (built && ngset.allocated()) {
    carry04.any = true;
    carry04.lab = std::move(nglab);
    carry04.set = std::move(ngset);
    carry04.ptr = std::move(ngptr);
    carry04.vals = std::move(ngauv);
    carry04.sec.allocate(int(carry04.lab.size()));
    for (int i = 1; i <= carry04.sec.size() && i <= ncc.size(2); ++i) carry04.sec(i) = ncc(2, i);
  }
  built = true;
  ncc.allocate(2, npoin);
  varn.allocate(span_t(0, 19), npoin);
  nlptr.allocate(npoin + 1);
  for (int i = 1; i <= npoin + 1; ++i) nlptr(i) = 1;
  nlnod.allocate(0);
  ncard.allocate(0);
  ngptr.allocate(npoin + 1);
  for (int i = 1; i <= npoin + 1; ++i) ngptr(i) = 1;
  ngauv.allocate(0);
  ngset.allocate(npoin);
  nglab.allocate(npoin);
  for (int i = 1; i <= npoin && i <= npo_db::label.size(); ++i) nglab(i) = npo_db::label(i);
  maxnn = 0;
  nodal_sums = true;
  std::vector<std::pair<int, int>>().swap(ne);
  for (auto& s : sets)
    if (s->nodvo) s->lside = false;
}

// Each edge (m, o) met puts o in the row of m and m in the row of o; the
// rows keep the first occurrence of each neighbour, in the order met.
void toar04n(int npoin) {
  ivec count(npoin + 1);
  for (const auto& [m, o] : ne) {
    ++count(m);
    ++count(o);
  }
  // rows with repetitions, in the order met
  ivec start(npoin + 1), fill(npoin);
  start(1) = 1;
  for (int i = 1; i <= npoin; ++i) start(i + 1) = start(i) + count(i);
  ivec all(std::max(start(npoin + 1) - 1, 1));
  for (const auto& [m, o] : ne) {
    all(start(m) + fill(m)++) = o;
    all(start(o) + fill(o)++) = m;
  }
  // the distinct neighbours of each row, behind the node itself
  ivec mark(npoin);
  int total = 0;
  for (int i = 1; i <= npoin; ++i) {
    int distinct = 0;
    for (int k = start(i); k < start(i + 1); ++k)
      if (mark(all(k)) != i) {
        mark(all(k)) = i;
        ++distinct;
      }
    ncc(1, i) = 1 + distinct;
    if (distinct > 0) total += 1 + distinct;
  }
  nlptr.allocate(npoin + 1);
  nlnod.allocate(std::max(total, 1));
  mark.fill(0);
  int at = 1;
  maxnn = 1;
  for (int i = 1; i <= npoin; ++i) {
    nlptr(i) = at;
    if (ncc(1, i) == 1) continue;
    nlnod(at++) = i;
    for (int k = start(i); k < start(i + 1); ++k)
      if (mark(all(k)) != i) {
        mark(all(k)) = i;
        nlnod(at++) = all(k);
      }
    maxnn = std::max(maxnn, ncc(1, i));
  }
  nlptr(npoin + 1) = at;
  ncard.allocate(std::max(3 * (at - 1), 1));

  // Internal-variable places of the nodes with a patch, by their sections.
  ngptr.allocate(npoin + 1);
  int v = 1;
  for (int i = 1; i <= npoin; ++i) {
    ngptr(i) = v;
    const int sec = ncc(2, i);
    if (ncc(1, i) > 1 && sec >= 1 && sec <= mat_dba::psecs.size() && mat_dba::psecs(sec).p)
      v += std::max(mat_dba::psecs(sec).p->iprop(2), 0);
  }
  ngptr(npoin + 1) = v;
  ngauv.allocate(std::max(v - 1, 1));
  ngset.allocate(npoin);
  carry04_restore(npoin);
  size_nodal_work04(maxnn, 0);
  std::vector<std::pair<int, int>>().swap(ne);
}

void updl04(ele04_set& elset, const ivec& oldlb) {
  for (ele04& e : elset.elems)
    for (int i = 1; i <= 4; ++i) {
      const int old = e.lnods(i);
      const int label = old >= 1 && old <= oldlb.size() ? oldlb(old) : 0;
      const int n = chnode_quiet(label);
      if (n == 0)
        runen3("UPDL04: NODE " + std::to_string(label) + " OF ELEMENT " + std::to_string(e.numel) +
               " OF THE TETRA SET " + std::string(trim(elset.sname)) + " NO LONGER EXISTS");
      e.lnods(i) = n;
    }
}

ops04_t built_ops() {
  return ops04_t{
      .acvd04 = &acvd04,
      .gaus04 = &gaus04,
      .luma04 = &luma04,
      .delt04 = &delt04,
      .outd04 = &outd04,
      .resv04 = &resv04,
      .resv04e = &resv04e,
      .mase04 = &mase04,
      .dump04 = &dump04,
      .updl04 = &updl04,
      .toar04n = &toar04n,
      .gaus04n = &gaus04n,
      .resv04n = &resv04n,
  };
}

}  // namespace vosk::ele04_db
