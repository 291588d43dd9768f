// Refinement of a BST set (task REFINE). The refinement driver hands the
// corners of every element of the refined set, nwlnd(3, newel), and the list
// position of the element each comes from, lindi(newel) (non-decreasing, the
// children of one element consecutive). An element with one entry stays
// whole, two entries bisect it, four split it regularly (corner triangles and
// the centre triangle second); a member of a bisected pair whose children
// carry four, five or six entries is merged with its partner, which stands
// right after it and has no entry of its own.
//
// The new records take labels after the set's largest label; their reference
// area, material-axis angle and corner angle follow the split, and the
// membrane forces, moments, stresses and (with kinematic hardening) back
// stresses are turned into the axes of the element that receives them. Plane
// tensors are (s11, s22, s12) in the element's local axes (x1 along its side
// 1->2). The neighbour data of every element are cleared (the set's patch
// data are rebuilt at its next activation) and the corners end as node
// labels, which the relabelling after the refinement turns back into node
// numbers.
//
// The tables are checked before anything changes: a table that would leave
// the set's count apart from its list stops the run with the set untouched.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "auxil/vector_helpers.h"
#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

void copy_ele12(const ele12& olde, ele12& newe) { newe = olde; }

void dalloc12e(ele12& elem) { elem = ele12{}; }

namespace {

const double mrel12_pi = 4.0 * std::atan(1.0);

// The children of one list position: entries first .. first + count - 1 of
// the tables.
struct mrel12_children {
  int first = 0;
  int count = 0;
};

[[noreturn]] void mrel12_refuse(const ele12_set& s, const std::string& what) {
  runen3("MREL12: REFINEMENT TABLES OF SET " + std::string(trim(s.sname)) + " REFUSED: " + what);
}

// The children of every position, with the guarantees the walk relies on
// checked: the entries stay in list order, every element has 1, 2, 4 (any
// element), 5 or 6 (a pair member merged with its partner, which has no
// entry) children, the children of a split element have nodes for corners, and the five-child merge finds the
// source of its third child.
std::vector<mrel12_children> mrel12_table(const ele12_set& s, int newel, const imat& nwlnd, const ivec& lindi) {
  const ele12_list& list = s.elems;
  const int nelem = int(list.size());
  const bool identity = !lindi.allocated() || lindi.size() == 0;
  if (newel < 0 || (identity && newel != nelem))
    mrel12_refuse(s, "NO POSITION TABLE FOR " + std::to_string(newel) + " ELEMENTS FROM " + std::to_string(nelem));
  if (!identity && (lindi.lbound() != 1 || lindi.ubound() < newel))
    mrel12_refuse(s, "THE POSITION TABLE HOLDS FEWER THAN " + std::to_string(newel) + " ENTRIES");
  if (newel > 0 && (!nwlnd.allocated() || nwlnd.lbound(1) != 1 || nwlnd.ubound(1) < 3 || nwlnd.lbound(2) != 1 ||
                    nwlnd.ubound(2) < newel))
    mrel12_refuse(s, "THE CORNER TABLE HOLDS FEWER THAN " + std::to_string(newel) + " ELEMENTS");

  const int npoin = npo_db::label.allocated() ? npo_db::label.ubound() : 0;
  std::vector<mrel12_children> ch(std::size_t(nelem) + 2);
  int prev = 0;
  for (int c = 1; c <= newel; ++c) {
    const int p = identity ? c : lindi(c);
    if (p < prev || p < 1 || p > nelem)
      mrel12_refuse(s, "POSITION " + std::to_string(p) + " OF NEW ELEMENT " + std::to_string(c) +
                           " IS OUT OF LIST ORDER");
    if (ch[std::size_t(p)].count == 0) ch[std::size_t(p)].first = c;
    ++ch[std::size_t(p)].count;
    prev = p;
  }

  for (int p = 1; p <= nelem; ++p) {
    const ele12& e = list[std::size_t(p - 1)];
    const int n = ch[std::size_t(p)].count;
    const std::string who = "ELEMENT " + std::to_string(e.numel);
    if (n == 0) mrel12_refuse(s, who + " HAS NO ENTRY");
    if (n == 1) continue;  // whole: keeps its corners
    const int c0 = ch[std::size_t(p)].first;
    for (int c = c0; c < c0 + n; ++c)
      for (int i = 1; i <= 3; ++i)
        if (nwlnd(i, c) < 1 || nwlnd(i, c) > npoin)
          mrel12_refuse(s, "CORNER " + std::to_string(i) + " OF NEW ELEMENT " + std::to_string(c) + " IS NOT A NODE");
    if (n == 2) continue;
    if (e.ldv2sd(3) != 0) {
      if (n != 4) mrel12_refuse(s, who + " HAS " + std::to_string(n) + " CHILDREN");
      continue;
    }
    if (n == 3 || n > 6) mrel12_refuse(s, who + " HAS " + std::to_string(n) + " CHILDREN");
    if (p == nelem || ch[std::size_t(p + 1)].count != 0)
      mrel12_refuse(s, who + " IS MERGED WITHOUT A PARTNER AFTER IT");
    const ele12& r = list[std::size_t(p)];
    if (r.nvare != e.nvare || r.gausv.size(1) != e.gausv.size(1) || r.gausv.size(2) != e.gausv.size(2))
      mrel12_refuse(s, who + " AND ITS PARTNER CARRY DIFFERENT GAUSS-POINT ARRAYS");
    if (n == 5) {
      const int c3 = nwlnd(2, c0 + 2);
      if (c3 != e.lnods(2) && c3 != r.lnods(1)) mrel12_refuse(s, who + ": NO SOURCE FOR THE THIRD MERGED CHILD");
    }
    ++p;  // the partner is consumed
  }
  return ch;
}

// The corners of e in the coordinates x, as x(3, 3).
void mrel12_corners(const rmat& x, const ele12& e, double* c) {
  for (int v = 0; v < 3; ++v)
    for (int i = 0; i < 3; ++i) c[3 * v + i] = x(i + 1, e.lnods(v + 1));
}

// The per-call state: the coordinates, the largest label so far, the section
// of the current element and a corner work array for anglt.
struct mrel12_work {
  const imat& nwlnd;
  const rmat& coord;  // reference coordinates (angle updates of a bisection)
  const rmat& coora;  // current coordinates (axes changes)
  int maxlab = 0;
  int matno = -1;
  bool kinem = false;  // the section's base material has kinematic hardening
  rmat y3 = rmat(3, 3);

  void section(int m) {
    if (m == matno) return;
    matno = m;
    kinem = mat_dba::psecs(m).p->mtbas->matdef(5) != 1;
  }

  void corners_from_table(ele12& e, int c) const {
    for (int i = 1; i <= 3; ++i) e.lnods(i) = nwlnd(i, c);
  }

  // Axes change: the tensors of N, held in the axes of S (corners xs in
  // current coordinates), turned into the axes of N.
  void axes(ele12& nw, const double* xs) const {
    double xn[9], r[4];
    mrel12_corners(coora, nw, xn);
    rotma(xn, xs, r);
    rotst2(&nw.elvar(ev_force), r);
    rotst2(&nw.elvar(ev_moment), r);
    const bool back = kinem && nw.gausv.size(1) >= gv_back + 2;
    for (int l = 1; l <= int(nw.gausv.size(2)); ++l) {
      rotst2(nw.gausv.ptr(gv_stress, l), r);
      if (back) rotst2(nw.gausv.ptr(gv_back, l), r);
    }
  }

  // Angle update of N made from S: x the corners of S and y those of N, both
  // in the coordinates given; ang_s the material-axis angle of S.
  void angle(ele12& nw, double ang_s, const double* x, const rmat& ycoor) {
    double y[9];
    mrel12_corners(ycoor, nw, y);
    double u[3], v[3], w[3], n[3];
    for (int i = 0; i < 3; ++i) {
      u[i] = x[3 + i] - x[i];
      w[i] = x[6 + i] - x[i];
      v[i] = y[3 + i] - y[i];
    }
    vecpro(u, w, n);
    nw.elvar(ev_angle) = ang_s - anguv(u, v, n);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) y3(i, j) = y[3 * (j - 1) + i - 1];
    nw.elvar(ev_corner) = anglt(y3);
  }
};

// Angle of the centre triangle: its first side runs against its parent's.
double mrel12_centre(double a) { return a > 0.0 ? a - mrel12_pi : a + mrel12_pi; }

void mrel12_flags(ele12& e, int f1, int f2, int f3) { e.ldv2sd = fvec<int, 3>{{f1, f2, f3}}; }

void mrel12_clear_patch(ele12& e) {
  for (int k = 4; k <= 6; ++k) e.lnods(k) = 0;
  e.lside = fvec<int, 3>{};
}

// Bisection: the element becomes the first half, a copy after it the second.
void mrel12_bisect(mrel12_work& w, ele12& e, int c, ele12_list& out) {
  double xc[9], xr[9];
  mrel12_corners(w.coora, e, xc);
  mrel12_corners(w.coord, e, xr);
  ele12 second;
  copy_ele12(e, second);
  const double ang = e.elvar(ev_angle), area = e.elvar(ev_area);

  w.corners_from_table(e, c);
  mrel12_flags(e, 1, 2, 0);
  e.elvar(ev_area) = area / 2.0;
  w.angle(e, ang, xr, w.coord);
  w.axes(e, xc);

  second.numel = ++w.maxlab;
  w.corners_from_table(second, c + 1);
  mrel12_flags(second, 2, 1, 0);
  second.elvar(ev_area) = area / 2.0;
  w.angle(second, ang, xr, w.coord);
  w.axes(second, xc);

  out.push_back(std::move(e));
  out.push_back(std::move(second));
}

// Regular split: four quarters, the centre triangle second; nothing turns.
void mrel12_split(mrel12_work& w, ele12& e, int c, ele12_list& out) {
  mrel12_flags(e, 1, 1, 1);
  e.elvar(ev_area) = e.elvar(ev_area) / 4.0;
  w.corners_from_table(e, c);
  ele12 kids[3];
  for (int k = 0; k < 3; ++k) {
    copy_ele12(e, kids[k]);
    kids[k].numel = ++w.maxlab;
    w.corners_from_table(kids[k], c + 1 + k);
  }
  kids[0].elvar(ev_angle) = mrel12_centre(kids[0].elvar(ev_angle));
  out.push_back(std::move(e));
  for (ele12& k : kids) out.push_back(std::move(k));
}

// The two members of a bisected pair, as copies with half their area, their
// corners in current coordinates and their element values.
struct mrel12_pair {
  ele12 lc, rc;
  double xl[9], xr[9];
  fvec<double, 12> vl, vr;
  std::vector<double> gl, gr;  // one layer's Gauss-point values of each copy
};

// A merged child straddling both members: the means of the two members'
// values turned into its axes. Entries 2 and 3 come from the left member
// (the centre triangle's angle turned by pi); variables beyond the turned and
// averaged ones keep the values of the copy the child was made from.
void mrel12_mean(mrel12_work& w, mrel12_pair& m, ele12& nw, bool centre) {
  double y[9], rl[4], rr[4];
  mrel12_corners(w.coora, nw, y);
  rotmaed2(m.xl, m.xr, y, rl, rr);
  fvec<double, 12> a = m.vl, b = m.vr;
  rotst2(&a(ev_force), rl);
  rotst2(&a(ev_moment), rl);
  rotst2(&b(ev_force), rr);
  rotst2(&b(ev_moment), rr);
  nw.elvar(ev_area) = (a(ev_area) + b(ev_area)) / 2.0;
  nw.elvar(ev_angle) = centre ? mrel12_centre(a(ev_angle)) : a(ev_angle);
  nw.elvar(ev_corner) = 2.0 * a(ev_corner);
  for (int i = 4; i <= 12; ++i) nw.elvar(i) = (a(i) + b(i)) / 2.0;

  const int nv = int(nw.gausv.size(1));
  const bool back = w.kinem && nv >= gv_back + 2;
  for (int l = 1; l <= int(nw.gausv.size(2)); ++l) {
    for (int i = 1; i <= nv; ++i) {
      m.gl[std::size_t(i - 1)] = m.lc.gausv(i, l);
      m.gr[std::size_t(i - 1)] = m.rc.gausv(i, l);
    }
    rotst2(m.gl.data(), rl);
    rotst2(m.gr.data(), rr);
    int last = nv;  // averaged rows: all, or stresses, plastic strain and back stress
    if (back) {
      rotst2(m.gl.data() + gv_back - 1, rl);
      rotst2(m.gr.data() + gv_back - 1, rr);
      last = gv_back + 2;
    }
    for (int i = 1; i <= std::min(last, nv); ++i)
      nw.gausv(i, l) = (m.gl[std::size_t(i - 1)] + m.gr[std::size_t(i - 1)]) / 2.0;
  }
}

// Merge of the bisected pair left (e) and right (r) into n children.
void mrel12_merge(mrel12_work& w, ele12& e, ele12& r, int c, int n, ele12_list& out) {
  mrel12_clear_patch(r);
  mrel12_pair m;
  copy_ele12(e, m.lc);
  copy_ele12(r, m.rc);
  m.lc.elvar(ev_area) = m.lc.elvar(ev_area) / 2.0;
  m.rc.elvar(ev_area) = m.rc.elvar(ev_area) / 2.0;
  mrel12_corners(w.coora, m.lc, m.xl);
  mrel12_corners(w.coora, m.rc, m.xr);
  m.vl = m.lc.elvar;
  m.vr = m.rc.elvar;
  m.gl.assign(std::size_t(e.gausv.size(1)) + 3, 0.0);
  m.gr.assign(std::size_t(e.gausv.size(1)) + 3, 0.0);

  // First child in the left member's record, with the right member's label;
  // second child (the centre triangle) in the right member's, with the left's.
  copy_ele12(m.rc, e);
  w.corners_from_table(e, c);
  mrel12_flags(e, 1, 1, 1);
  mrel12_mean(w, m, e, false);
  copy_ele12(m.lc, r);
  w.corners_from_table(r, c + 1);
  mrel12_flags(r, 1, 1, 1);
  mrel12_mean(w, m, r, true);
  out.push_back(std::move(e));
  out.push_back(std::move(r));

  // Further children, from the member each lies in.
  const auto further = [&](const ele12& src, const double* xs, int k, double area, int f1, int f2, int f3) {
    ele12 nw;
    copy_ele12(src, nw);
    nw.numel = ++w.maxlab;
    w.corners_from_table(nw, c + k - 1);
    mrel12_flags(nw, f1, f2, f3);
    nw.elvar(ev_area) = area;
    if (n == 4) {
      nw.elvar(ev_angle) = m.vl(ev_angle);
      nw.elvar(ev_corner) = m.vl(ev_corner);
    } else {
      w.angle(nw, src.elvar(ev_angle), xs, w.coora);
    }
    w.axes(nw, xs);
    out.push_back(std::move(nw));
  };
  const auto left_of = [&](int k, bool dflt) {
    const int c2 = w.nwlnd(2, c + k - 1);
    if (c2 == m.lc.lnods(2)) return true;
    if (c2 == m.rc.lnods(1)) return false;
    return dflt;
  };
  const auto from = [&](bool left, int k, double share, int f1, int f2, int f3) {
    const ele12& src = left ? m.lc : m.rc;
    further(src, left ? m.xl : m.xr, k, src.elvar(ev_area) * share, f1, f2, f3);
  };
  if (n == 4) {
    from(true, 3, 1.0, 1, 1, 1);
    from(false, 4, 1.0, 1, 1, 1);
  } else if (n == 5) {
    const bool s3 = left_of(3, true);  // the table check made sure one matches
    const bool s4 = left_of(4, s3);
    from(s3, 3, 1.0, 1, 1, 1);
    from(s4, 4, 0.5, 1, 2, 0);
    from(s4, 5, 0.5, 2, 1, 0);
  } else {
    from(true, 3, 0.5, 1, 2, 0);
    from(true, 4, 0.5, 2, 1, 0);
    from(false, 5, 0.5, 1, 2, 0);
    from(false, 6, 0.5, 2, 1, 0);
  }
}

void mrel12_listing(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2("Problems detected in \"mrel12\".");
}

}  // namespace

void mrel12(ele12_set& elset, int newel, const imat& nwlnd, const ivec& lindi, int iwrit) {
  const std::vector<mrel12_children> ch = mrel12_table(elset, newel, nwlnd, lindi);
  ele12_list& list = elset.elems;
  const int nelem = int(list.size());

  mrel12_work w{nwlnd, npo_db::coord, npo_db::coora};
  for (const ele12& e : list) w.maxlab = std::max(w.maxlab, e.numel);

  ele12_list out;
  out.reserve(std::size_t(newel));
  for (int p = 1; p <= nelem; ++p) {
    ele12& e = list[std::size_t(p - 1)];
    const int c = ch[std::size_t(p)].first, n = ch[std::size_t(p)].count;
    if (n == 1) {
      // Whole: a pair member keeps its place in the pair (the partner at lside(3)).
      if (e.ldv2sd(3) == 0) {
        if (p >= e.lside(3))
          e.ldv2sd(2) = 1;
        else
          e.ldv2sd(1) = 1;
      } else {
        mrel12_flags(e, 1, 1, 1);
      }
      mrel12_clear_patch(e);
      out.push_back(std::move(e));
      continue;
    }
    w.section(e.matno);
    mrel12_clear_patch(e);
    if (n == 2) {
      mrel12_bisect(w, e, c, out);
    } else if (e.ldv2sd(3) != 0) {
      mrel12_split(w, e, c, out);
    } else {
      mrel12_merge(w, e, list[std::size_t(p)], c, n, out);
      ++p;  // the partner is consumed
    }
  }
  list.swap(out);

  // Corners to labels, with the echo of the refined connectivity.
  if (iwrit == 1) {
    mrel12_listing("");
    mrel12_listing("");
    mrel12_listing(fmt::X(5) + " ELEMENT     MAT       NODE NUMBERS ");
  }
  for (ele12& e : list) {
    for (int v = 1; v <= 3; ++v) e.lnods(v) = npo_db::label(e.lnods(v));
    if (iwrit == 1)
      mrel12_listing(fmt::X(6) + fmt::I(e.numel, 8) + fmt::I(e.matno, 9) + fmt::X(6) + fmt::I(e.lnods(1), 8) +
                     fmt::I(e.lnods(2), 8) + fmt::I(e.lnods(3), 8));
  }
}

}  // namespace vosk::ele12_db
