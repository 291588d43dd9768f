/*
 * Maintains the chain of load sets: label search, unlinking, renumbering, and the derived tables
 * that give faster access to it. Each set owns its records through the next pointers, while the
 * tail pointers only observe and must follow every append or removal. The label index must be
 * rebuilt whenever lbtmp changes, and the flat follower arrays whenever the segment list does. A
 * renumbering filters every list of a set, marks its flat arrays stale and then either keeps the
 * set or deletes it together with its curve and name.
 */
#include "loads/loa_db.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

namespace vosk::loa_db {

void reset() {
  drop_chain(headls);
  taills = nullptr;
  ifloa = 0;
  icloa = 0;
  itloa = 0;
  tltyp = 0;
  tlfac = 0.0;
  sntmp.deallocate();
  stemp.deallocate();
  lbtmp.deallocate();
  ettmp.deallocate();
  lbidx.clear();
}

// Without an allocated lbtmp the index ends up empty, so every lookup returns 0.
void index_lbtmp() {
  lbidx.clear();
  const int n = lbtmp.allocated() ? int(lbtmp.size()) : 0;
  lbidx.reserve(std::size_t(n));
  for (int k = 1; k <= n; ++k) lbidx.emplace_back(lbtmp(k), k);
  // The sort must be stable: equal labels then keep ascending positions, and the lower bound finds
  // the first. Labels 7, 3, 7 give (3,2), (7,1), (7,3), so looking up 7 returns 1 and looking up 5
  // returns 0.
  std::stable_sort(lbidx.begin(), lbidx.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int lbtmp_position(int label) {
  const auto it = std::lower_bound(lbidx.begin(), lbidx.end(), label,
                                   [](const std::pair<int, int>& e, int l) { return e.first < l; });
  return it != lbidx.end() && it->first == label ? it->second : 0;
}

std::unique_ptr<loa_set> new_loas() { return std::make_unique<loa_set>(); }

void add_loas(std::unique_ptr<loa_set> s, std::unique_ptr<loa_set>& head, loa_set*& tail) {
  append_chain(head, tail, std::move(s));
}

void srch_loas(const std::unique_ptr<loa_set>& head, loa_set*& anter, loa_set*& posic, std::string_view lbl,
               bool& found) {
  const std::string_view k = trim(lbl);
  posic = find_chain(head, anter, [k](const loa_set& s) { return trim(s.lbl) == k; });
  found = posic != nullptr;
}

// When nothing is unlinked, posic is left as the unlinking returned it.
void del_loas(std::unique_ptr<loa_set>& head, loa_set*& tail, loa_set* anter, loa_set*& posic) {
  std::unique_ptr<loa_set> gone = unlink_chain(head, tail, anter, posic);
  if (!gone) return;
  delete_loas(gone);
  posic = nullptr;
}

void delete_loas(std::unique_ptr<loa_set>& loas) {
  // The set owns its lists, its parameter record and its hydroforming record.
  if (loas) hydf_db::del_hydfl(loas->hydfl);
  loas.reset();
}

void init_flp(loa_db::flpar& f) { f = loa_db::flpar{}; }

int fol_kind_of(std::string_view fltype) {
  const std::string_view t = trim(fltype);
  if (t == "SIMPLE") return fol_simple;
  if (t == "INFLAT") return fol_inflat;
  if (t == "TUBHYD") return fol_tubhyd;
  if (t == "WATERB") return fol_waterb;
  if (t == "HYDROF") return fol_hydrof;
  return fol_none;
}

void flat_foll(loa_set& s) {
  foll_flat& f = s.flat;
  int n = 0;
  for (const foll_seg* g = s.headf.get(); g; g = g->next.get()) ++n;
  f.kind = fol_kind_of(s.fltype);
  // At least one column is allocated even for an empty list; f.n holds the true count, so loops
  // must run to f.n and not to the array size.
  f.lnofl.allocate(4, std::max(n, 1));
  f.nnode.allocate(std::max(n, 1));
  f.fload.allocate(std::max(n, 1));
  f.seg.assign(std::size_t(n), nullptr);
  int k = 0;
  for (foll_seg* g = s.headf.get(); g; g = g->next.get()) {
    ++k;
    // The step indexes the coordinates with these numbers: a segment read
    // back from a damaged dump or left with a vanished node stops here.
    if (g->nnode < 2 || g->nnode > 4) runen3("LOADFL: A FOLLOWER SEGMENT OF LOAD SET " + s.lbl + " HAS A NODE COUNT OTHER THAN 2, 3 OR 4");
    f.nnode(k) = g->nnode;
    for (int j = 1; j <= 4; ++j) {
      const int node = g->lnofl[std::size_t(j - 1)];
      // Only the slots in use are checked. A triangle holding 12, 15, 20, 0 passes, and its fourth
      // slot is copied as it stands.
      if (j <= g->nnode && (node < 1 || node > ctrl_db::npoin))
        runen3("LOADFL: A FOLLOWER SEGMENT OF LOAD SET " + s.lbl + " NAMES NO NODE");
      f.lnofl(j, k) = node;
    }
    f.fload(k) = g->fload;
    // A borrowed pointer into the list, valid only as long as the segment stays linked.
    f.seg[std::size_t(k - 1)] = g;
  }
  f.n = n;
}

int card_int(double v, std::string_view message) {
  const double t = std::trunc(v);
  // The test is negated so that a NaN, which fails every comparison, also stops the run.
  // Truncation comes first and goes towards zero: -2.7 gives -2.
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max())) runend(message);
  return int(t);
}

bool carries_load(const loa_set& s) {
  return s.igrav != 0 || s.icent != 0 || s.tmlod > 0 || s.tmsld > 0 || s.fltype == "HYDROF" || s.iplod > 0 ||
         s.nedge > 0 || s.nsurf > 0 || s.numfl > 0;
}

namespace {

// Removes from the list head..tail every record for which gone(record) is
// true and returns the number kept; the tail follows.
template <class T, class P>
int loa_keep_if(std::unique_ptr<T>& head, T*& tail, P gone) {
  int kept = 0;
  tail = nullptr;
  // link addresses the pointer that owns the current record, either head or some next, so removing
  // the first record needs no special case.
  std::unique_ptr<T>* link = &head;
  while (*link) {
    if (gone(**link)) {
      // The record is detached before its successor is moved up, so its destructor finds an empty
      // next and does not release the rest of the list.
      std::unique_ptr<T> r = std::move(*link);
      *link = std::move(r->next);
    } else {
      tail = link->get();
      ++kept;
      link = &(*link)->next;
    }
  }
  return kept;
}

// The new internal number of a node known by its old internal number; 0
// when it is out of the old numbering or its label vanished.
int loa_renumbered(int old, const ivec& oldlb) {
  if (old < 1 || old > oldlb.size()) return 0;
  return chnode(oldlb(old));
}

}  // namespace

void updlon_lo(int& nload, const ivec& oldlb) {
  if (nload < 1) return;
  loa_set* anter = nullptr;
  loa_set* s = headls.get();
  while (s) {
    s->iplod = loa_keep_if(s->headn, s->tailn, [](const loa_nod& p) { return chnode(p.node) == 0; });
    s->nedge = loa_keep_if(s->heade, s->taile, [](const edg_nod& e) {
      for (int k = 0; k < e.nn2 && k < 3; ++k)
        if (chnode(e.lnod2[k]) == 0) return true;
      return false;
    });
    s->nsurf = loa_keep_if(s->heads, s->tails, [](const srf_nod& f) {
      for (int k = 0; k < f.nn3 && k < 6; ++k)
        if (chnode(f.lnod3[k]) == 0) return true;
      return false;
    });
    if (s->entty == 2)  // node temperatures, by label
      s->tmlod = loa_keep_if(s->headt, s->tailt, [](const loa_tmp& t) { return chnode(t.label) == 0; });
    // The new numbers are gathered in now and stored only once all nodes of the segment have
    // survived.
    s->numfl = loa_keep_if(s->headf, s->tailf, [&oldlb](foll_seg& g) {
      std::array<int, 4> now{};
      for (int k = 0; k < g.nnode && k < 4; ++k) {
        now[k] = loa_renumbered(g.lnofl[k], oldlb);
        if (now[k] == 0) return true;
      }
      g.lnofl = now;
      return false;
    });
    // For the other kinds nodcen is not converted, since it may hold a mode code instead of a
    // node.
    if (s->fltype == "INFLAT" || s->fltype == "TUBHYD") s->flpar.nodcen = loa_renumbered(s->flpar.nodcen, oldlb);
    if (s->hydfl) hydf_db::updhyd(*s->hydfl, oldlb);
    s->flat.n = -1;  // laid out again from the renumbered list

    // Fetched first, because del_loas may destroy s. anter advances only past kept sets and so
    // remains the predecessor of next.
    loa_set* next = s->next.get();
    if (carries_load(*s)) {
      anter = s;
    } else {
      // Nothing is left of the set: it goes with its curve and its name.
      const std::string lbl(trim(s->lbl));
      --nload;
      // Releases the set and nulls s; the calls below therefore use the copied label.
      del_loas(headls, taills, anter, s);
      curv_db::del_cur(lbl);
      esets_db::delete_name(lbl, 7);
      wline(lispa0::lures, "UPDLON_LO: Info: Load set " + lbl + " was deleted");
    }
    s = next;
  }
}

}  // namespace vosk::loa_db
