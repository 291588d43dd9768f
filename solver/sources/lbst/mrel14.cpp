// Refinement of an LBST set (task REFINE). The refinement stage hands the
// vertices of every element of the refined set, nwlnd(3, newel), and the
// list position of the element each comes from, lindi(newel) (the children
// of one element consecutive, the elements in list order). An element with
// one entry stays whole, two entries bisect it, four split it regularly (the
// second child is the central, inverted triangle); a half of a bisected pair
// (second side flag 0) with four, five or six entries is merged with its
// partner, which stands right after it and has no entry of its own.
//
// Every element becomes its first child; the other children are new
// records inserted behind it, labelled after the set's largest label in the
// order they are made. Children inherit the state of the element they come
// from with their share of its area. The material angle is kept: the local
// axes of an LBST triangle come from the global axis locax projected into
// its plane, not from its sides, so a child in the parent's plane has the
// parent's axes, and the parent's angle gives it the parent's material
// directions. An inverted child (the central one, and the second record of
// a merged pair) has its angle turned by 180 degrees.
//
// The patch entries lnods(4:6) and lside of every element are cleared (the
// patch topology is rebuilt) and the vertices end as node labels, which the
// relabelling after the refinement turns back into node numbers.
//
// The tables are checked before anything changes: tables that do not fit
// the set stop the run with the set untouched.
#include <algorithm>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/twin_records.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

void copy_ele14e(const ele14& elold, ele14& elnew) { lbst_twin::copy_record<family>(elold, elnew); }

namespace {
namespace mrel14_walk {

constexpr double half_turn = 180.0;  // degrees, as the element angle is kept

struct children {
  int first = 0;
  int count = 0;
};

[[noreturn]] void refuse(const std::string& what) { runen3("MREL14: REFINEMENT TABLES REFUSED: " + what); }

bool is_half(const ele14& e) { return e.ldv2sd(2) == 0; }

// The children of every list position, with what the walk relies on
// checked: entries in list order, 1, 2 or 4 children for any element, 4, 5
// or 6 for a half merged with the partner after it (which has none), no
// other element without children, vertices that are nodes, and a base for
// the third child of a five-child merge.
std::vector<children> table(const std::vector<ele14*>& at, int newel, const imat& nwlnd, const ivec& lindi,
                            int npoin) {
  const int nelem = int(at.size()) - 1;
  if (newel < 0 || lindi.size() < newel || (newel > 0 && (nwlnd.size(1) < 3 || nwlnd.size(2) < newel)))
    refuse("THE TABLES HOLD FEWER THAN " + std::to_string(newel) + " ELEMENTS");
  std::vector<children> ch(std::size_t(nelem) + 2);
  int prev = 0;
  for (int c = 1; c <= newel; ++c) {
    const int p = lindi(c);
    if (p < prev || p < 1 || p > nelem)
      refuse("POSITION " + std::to_string(p) + " OF NEW ELEMENT " + std::to_string(c) + " IS OUT OF LIST ORDER");
    for (int i = 1; i <= 3; ++i)
      if (nwlnd(i, c) < 1 || nwlnd(i, c) > npoin)
        refuse("VERTEX " + std::to_string(i) + " OF NEW ELEMENT " + std::to_string(c) + " IS NOT A NODE");
    if (ch[std::size_t(p)].count == 0) ch[std::size_t(p)].first = c;
    ++ch[std::size_t(p)].count;
    prev = p;
  }
  for (int p = 1; p <= nelem; ++p) {
    const ele14& e = *at[std::size_t(p)];
    const int n = ch[std::size_t(p)].count;
    const std::string who = "ELEMENT " + std::to_string(e.numel);
    if (n == 1 || n == 2) continue;
    if (n == 4 && !is_half(e)) continue;
    if (n == 0 || n == 3 || n > 6 || !is_half(e))
      refuse(who + " HAS " + std::to_string(n) + " CHILDREN");
    if (p == nelem || ch[std::size_t(p + 1)].count != 0)
      refuse(who + " IS MERGED WITHOUT A PARTNER AFTER IT");
    if (n == 5) {
      const int v2 = nwlnd(2, ch[std::size_t(p)].first + 2);
      if (v2 != e.lnods(2) && v2 != at[std::size_t(p + 1)]->lnods(1))
        refuse(who + ": NO BASE FOR THE THIRD MERGED CHILD");
    }
    ++p;  // the partner is merged
  }
  return ch;
}

void clear_patch(ele14& e) {
  for (int k = 4; k <= 6; ++k) e.lnods(k) = 0;
  e.lside = fvec<int, 3>{};
}

void set_flags(ele14& e, int f1, int f2, int f3) { e.ldv2sd = fvec<int, 3>{{f1, f2, f3}}; }

void take_vertices(ele14& e, const imat& nwlnd, int c) {
  for (int i = 1; i <= 3; ++i) e.lnods(i) = nwlnd(i, c);
}

double turned(double angle) { return angle > 0.0 ? angle - half_turn : angle + half_turn; }

// The per-call state: the tables, the largest label so far and the counts
// of the current section.
struct work {
  const imat& nwlnd;
  ele14*& taile;
  int maxele = 0;
  int matno = -1;
  int nlayr = 0, nvare = 0;

  void section(int m) {
    if (m == matno) return;
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    nlayr = s.iprop.size() >= 1 ? s.iprop(1) : 0;
    nvare = s.iprop.size() >= 2 ? s.iprop(2) : 0;
  }

  // A new record copied from base, with the next label and the vertices of
  // child c, inserted after top; returns it.
  ele14* child(const ele14& base, int c, ele14* top) {
    std::unique_ptr<ele14> e = new_ele14e();
    copy_ele14e(base, *e);
    e->numel = ++maxele;
    take_vertices(*e, nwlnd, c);
    ele14* p = e.get();
    ins_ele14e(std::move(e), top, taile);
    return p;
  }
};

// The internal variables of a merged record: the mean of the two copies',
// layer by layer and variable by variable, a copy without them counting as
// zeros.
void merge_state(ele14& e, const ele14& a, const ele14& b, const work& w) {
  if ((!a.gausv.allocated() && !b.gausv.allocated()) || w.nlayr <= 0 || w.nvare <= 0) return;
  const auto value = [](const ele14& s, int i, int l) {
    return s.gausv.allocated() && i <= s.gausv.size(1) && l <= s.gausv.size(2) ? s.gausv(i, l) : 0.0;
  };
  rmat g(w.nvare, w.nlayr);
  for (int l = 1; l <= w.nlayr; ++l)
    for (int i = 1; i <= w.nvare; ++i) g(i, l) = (value(b, i, l) + value(a, i, l)) / 2.0;
  e.gausv = std::move(g);
}

// The bisected pair e and its successor p refined into n children from c.
// Returns the last record inserted.
ele14* merge_pair(work& w, ele14& e, int c, int n) {
  ele14& p = *e.next;
  clear_patch(p);
  ele14 bcopy, acopy;  // B of E, A of P, each with half the area
  copy_ele14e(e, bcopy);
  copy_ele14e(p, acopy);
  bcopy.area1 /= 2.0;
  acopy.area1 /= 2.0;
  const double area = (acopy.area1 + bcopy.area1) / 2.0;

  copy_ele14e(acopy, e);
  take_vertices(e, w.nwlnd, c);
  set_flags(e, 1, 1, 1);
  e.area1 = area;
  e.angle = bcopy.angle;
  merge_state(e, acopy, bcopy, w);

  copy_ele14e(bcopy, p);
  take_vertices(p, w.nwlnd, c + 1);
  set_flags(p, 1, 1, 1);
  p.area1 = area;
  p.angle = bcopy.angle >= 0.0 ? bcopy.angle + half_turn : bcopy.angle - half_turn;
  merge_state(p, acopy, bcopy, w);

  ele14* last = &p;
  const auto further = [&](const ele14& base, int k, double share, int f1, int f2, int f3) {
    last = w.child(base, c + k - 1, last);
    set_flags(*last, f1, f2, f3);
    last->area1 = base.area1 * share;
  };
  if (n == 4) {
    further(bcopy, 3, 1.0, 1, 1, 1);
    further(acopy, 4, 1.0, 1, 1, 1);
  } else if (n == 5) {
    // The base of a child is the copy whose vertex it shares: B's second
    // vertex or A's first (the table check made sure the third child has one).
    const auto base_of = [&](int k, const ele14* dflt) -> const ele14* {
      const int v2 = w.nwlnd(2, c + k - 1);
      if (v2 == bcopy.lnods(2)) return &bcopy;
      if (v2 == acopy.lnods(1)) return &acopy;
      return dflt;
    };
    const ele14* b3 = base_of(3, &bcopy);
    const ele14* b4 = base_of(4, b3);
    further(*b3, 3, 1.0, 1, 1, 1);
    further(*b4, 4, 0.5, 2, 0, 1);
    further(*b4, 5, 0.5, 1, 0, 2);
  } else {
    further(bcopy, 3, 0.5, 2, 0, 1);
    further(bcopy, 4, 0.5, 1, 0, 2);
    further(acopy, 5, 0.5, 2, 0, 1);
    further(acopy, 6, 0.5, 1, 0, 2);
  }
  return last;
}

void listing(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2("Problems detected in \"mrel14\".");
}

}  // namespace mrel14_walk
}  // namespace

void mrel14(int nelem, int& newel, std::unique_ptr<ele14>& heade, ele14*& taile, const imat& nwlnd,
            const ivec& lindi, int iwrit, const rmat& /*coord*/, const rmat& /*coora*/, const ivec& label) {
  using namespace mrel14_walk;
  std::vector<ele14*> at(1, nullptr);  // list positions 1..nelem
  for (ele14* e = heade.get(); e && int(at.size()) <= nelem; e = e->next.get()) at.push_back(e);
  if (int(at.size()) - 1 != nelem)
    refuse("THE SET HOLDS " + std::to_string(at.size() - 1) + " ELEMENTS, NOT " + std::to_string(nelem));
  const std::vector<children> ch = table(at, newel, nwlnd, lindi, int(label.size()));

  work w{nwlnd, taile};
  for (int p = 1; p <= nelem; ++p) w.maxele = std::max(w.maxele, at[std::size_t(p)]->numel);

  for (int p = 1; p <= nelem; ++p) {
    ele14& e = *at[std::size_t(p)];
    const int c = ch[std::size_t(p)].first, n = ch[std::size_t(p)].count;
    if (n == 1) {
      // Whole: a half keeps the division mark of the side it shares with
      // its partner.
      if (is_half(e)) {
        if (p < e.lside(3))
          e.ldv2sd(3) = 1;
        else
          e.ldv2sd(1) = 1;
      } else {
        set_flags(e, 1, 1, 1);
      }
      clear_patch(e);
      continue;
    }
    w.section(e.matno);
    clear_patch(e);
    if (n == 2) {
      ele14* second = w.child(e, c + 1, &e);
      take_vertices(e, nwlnd, c);
      set_flags(e, 2, 0, 1);
      set_flags(*second, 1, 0, 2);
      e.area1 /= 2.0;
      second->area1 = e.area1;
    } else if (!is_half(e)) {
      set_flags(e, 1, 1, 1);
      e.area1 /= 4.0;
      take_vertices(e, nwlnd, c);
      ele14* last = &e;
      for (int k = 2; k <= 4; ++k) {
        last = w.child(e, c + k - 1, last);
        if (k == 2) last->angle = turned(e.angle);
      }
    } else {
      merge_pair(w, e, c, n);
      ++p;  // the partner is merged
    }
  }

  // Vertices to labels, with the listing of the refined connectivity.
  if (iwrit == 1) {
    listing("");
    listing("");
    listing(fmt::X(5) + " ELEMENT     MAT       NODE NUMBERS ");
  }
  for (ele14* e = heade.get(); e; e = e->next.get()) {
    for (int v = 1; v <= 3; ++v) e->lnods(v) = label(e->lnods(v));
    if (iwrit == 1)
      listing(fmt::X(6) + fmt::I(e->numel, 8) + fmt::I(e->matno, 9) + fmt::X(6) + fmt::I(e->lnods(1), 8) +
              fmt::I(e->lnods(2), 8) + fmt::I(e->lnods(3), 8));
  }
}

}  // namespace vosk::ele14_db
