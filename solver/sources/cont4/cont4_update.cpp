// Contact-4 surfaces and pairs after a renumbering of the nodes ("UPDLON")
// or a regeneration of surfaces from their element sets (after a
// refinement): each surface is regenerated from the element set of its name
// or renumbered, then rebuilt; what loses its nodes goes, pairs go with
// their surfaces, and the nodal wear follows the new numbering.
//
// A pair whose surfaces changed restarts its cube search, since its cube
// lists hold the old segment numbers; the positions of the surfaces in the
// pairs are recomputed after any surface has gone.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cont2/csdata.h"
#include "cont4/cont4_db.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

bool c4up_same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

// The faces of the element set of the surface's name in a fresh scratch
// surface; found tells whether a set answered.
bool c4up_faces(const surf3_db& s) {
  surf_db::surfa = surf_db::new_srf();
  bool found = false;
  elemnt(etask::SURFAC, {.name = s.sname, .flag2 = &found});
  return found;
}

// The regenerated connectivity from the scratch surface (quadrilaterals
// split in two), with the set's thicknesses.
void c4up_regenerate(surf3_db& s, imat& conn) {
  const cont_srf& f = *surf_db::surfa;
  const int nelem = f.nelem;
  conn.allocate(3, nelem > 0 ? 2 * nelem : 0);
  int written = 0;
  if (nelem > 0 && f.head) surf_db::store_segs(f.head.get(), conn, 3, &written);
  s.nsegm = written;
  s.initialminthickness = f.initialminthickness;
  s.minelementlengthallowed = f.minelementlengthallowed;
}

// The update of one surface; true when it is kept.
bool c4up_surface(surf3_db& s) {
  imat conn;
  bool keep = false;
  const bool found = c4up_faces(s);
  if (found) {
    c4up_regenerate(s, conn);
    keep = true;
  } else {
    cont4_db::upndc4(s, npo_db::oldlb, keep);
  }
  surf_db::dalloc_srf(surf_db::surfa);
  if (keep) cont4_db::chsur4(s, found, conn, found);
  return keep;
}

// Unlinks and frees surface s (predecessor anter) and frees its name.
void c4up_drop_surface(surf3_db* anter, surf3_db* s) {
  const std::string name = std::string(trim(s->sname)).substr(0, 30);
  --cont4_db::nsurf;
  cont4_db::del3_srf(cont4_db::shead, cont4_db::stail, anter, s);
  int st = 0;
  esets_db::delete_name(name, 5, &st);
}

// The new cube search of the pairs whose surfaces are among `changed`; a
// pair whose master alone changed also forgets the triangles its slave
// nodes lay on (and their class, so that each is located afresh).
void c4up_restart_search(const std::vector<std::string>& changed) {
  const auto in = [&](const std::string& n) {
    return std::any_of(changed.begin(), changed.end(), [&](const std::string& c) { return c4up_same(c, n); });
  };
  for (pair3_db* p = cont4_db::headp.get(); p; p = p->next.get()) {
    const bool m = in(p->master), s = in(p->slave);
    if (!m && !s) continue;
    cscm_mod::releasecubes(*p);
    p->cubpos.deallocate();
    p->cubposl = 0;
    p->ncubfill = 0;
    p->ifreq = 0;
    p->nodemaxd = -1;
    p->rmck = true;
    if (m && !s && p->issdb.allocated())
      for (int i = 1; i <= p->issdb.size(2); ++i) {
        p->issdb(1, i) = 0;
        p->issdb(2, i) = 0;
        p->issdb(4, i) = 0;
      }
  }
}

// Pairs without both surfaces go; the others get the surfaces' positions
// again and keep their columns of the force totals, in order.
void c4up_pairs() {
  const bool totals = cont4_db::surtf.allocated() && cont4_db::surtf.size(2) == cont4_db::npair;
  rmat kept(3, cont4_db::npair);
  int column = 0, left = 0;
  pair3_db* anter = nullptr;
  for (pair3_db* p = cont4_db::headp.get(); p;) {
    ++column;
    pair3_db* next = p->next.get();
    int im = 0, is = 0, pos = 0;
    for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
      ++pos;
      if (im == 0 && c4up_same(s->sname, p->master)) im = pos;
      if (is == 0 && c4up_same(s->sname, p->slave)) is = pos;
    }
    if (im > 0 && is > 0) {
      p->imast = im;
      p->islav = is;
      ++left;
      for (int k = 1; k <= 3; ++k) kept(k, left) = totals ? cont4_db::surtf(k, column) : 0.0;
      cont4_db::tailp = p;
      anter = p;
    } else {
      const std::string name = p->pname;
      std::unique_ptr<pair3_db>& link = anter ? anter->next : cont4_db::headp;
      std::unique_ptr<pair3_db> gone = std::move(link);
      link = std::move(gone->next);
      if (cont4_db::tailp == p) cont4_db::tailp = anter;
      cont4_db::dalloc_pair3(gone);
      --cont4_db::npair;
      int st = 0;
      esets_db::delete_name(name, 4, &st);
    }
    p = next;
  }
  if (!cont4_db::headp) cont4_db::tailp = nullptr;
  if (cont4_db::surtf.allocated() || cont4_db::npair > 0) {
    cont4_db::surtf.allocate(3, cont4_db::npair);
    for (int j = 1; j <= cont4_db::npair; ++j)
      for (int k = 1; k <= 3; ++k) cont4_db::surtf(k, j) = kept(k, j);
  }
}


// The slave-node arrays of a pair taken out before its slave is rebuilt.
struct c4up_state {
  imat issdb, nbi;
  rmat rssdb, prdat;
  rvec dn, cut, presn, mingp;
  lvec able;
  explicit c4up_state(pair3_db& p)
      : issdb(std::move(p.issdb)),
        nbi(std::move(p.nodeborderintersection)),
        rssdb(std::move(p.rssdb)),
        prdat(std::move(p.prdat)),
        dn(std::move(p.dn)),
        cut(std::move(p.cutoffnodal)),
        presn(std::move(p.presn)),
        mingp(std::move(p.mingp)),
        able(std::move(p.isabletocontact)) {}
  bool complete(int n) const {
    return issdb.allocated() && issdb.size(1) == 4 && issdb.size(2) == n && rssdb.allocated() &&
           rssdb.size(1) == 5 && rssdb.size(2) == n && prdat.allocated() && prdat.size(1) == 11 &&
           prdat.size(2) == n && nbi.allocated() && nbi.size(2) == n && dn.allocated() && dn.size() == n &&
           cut.allocated() && cut.size() == n && able.allocated() && able.size() == n;
  }
};

// Slave node o of the old arrays into slave node i of the pair's new ones.
void c4up_copy(const c4up_state& o, int from, pair3_db& p, int i) {
  for (int r = 1; r <= 4; ++r) p.issdb(r, i) = o.issdb(r, from);
  for (int r = 1; r <= 5; ++r) p.rssdb(r, i) = o.rssdb(r, from);
  for (int r = 1; r <= 11; ++r) p.prdat(r, i) = o.prdat(r, from);
  for (int r = 1; r <= 2; ++r) p.nodeborderintersection(r, i) = o.nbi(r, from);
  p.dn(i) = o.dn(from);
  p.cutoffnodal(i) = o.cut(from);
  p.isabletocontact(i) = o.able(from);
  if (p.presn.allocated() && o.presn.allocated() && from <= o.presn.size()) p.presn(i) = o.presn(from);
  if (p.mingp.allocated() && o.mingp.allocated() && from <= o.mingp.size()) p.mingp(i) = o.mingp(from);
}

// A gap worth averaging: not the "no contact yet" mark of the initial check.
bool c4up_gap(double g) { return std::abs(g) < 1.0e30; }

// New slave node i on the side of old slave nodes a and b: the state of
// the end nearer to its master (the one touching, else the one with the
// smaller gap), with the mean gap of the two when both touch; its stick
// point halfway between theirs when both stick to one triangle (area
// coordinates of a triangle are affine), otherwise its stick point starts
// where it touches.
void c4up_blend(const c4up_state& o, int a, int b, pair3_db& p, int i) {
  const bool ta = o.issdb(1, a) > 0, tb = o.issdb(1, b) > 0;
  if (!ta && !tb) return;  // neither end near the master: a fresh node
  const int d = ta && (!tb || o.rssdb(3, a) <= o.rssdb(3, b)) ? a : b;
  c4up_copy(o, d, p, i);
  if (o.issdb(2, a) > 0 && o.issdb(2, a) == o.issdb(2, b)) {
    p.issdb(2, i) = o.issdb(2, a);
    p.rssdb(1, i) = 0.5 * (o.rssdb(1, a) + o.rssdb(1, b));
    p.rssdb(2, i) = 0.5 * (o.rssdb(2, a) + o.rssdb(2, b));
  } else {
    p.issdb(2, i) = 0;
  }
  if (ta && tb) {
    if (c4up_gap(o.rssdb(3, a)) && c4up_gap(o.rssdb(3, b))) p.rssdb(3, i) = 0.5 * (o.rssdb(3, a) + o.rssdb(3, b));
    if (c4up_gap(o.prdat(1, a)) && c4up_gap(o.prdat(1, b))) p.prdat(1, i) = 0.5 * (o.prdat(1, a) + o.prdat(1, b));
  }
  // Its triangle and class are its own: located afresh in the next step
  // (the donor's triangle may not be the one it lies over).
  p.issdb(1, i) = 0;
  p.issdb(4, i) = 0;
  p.dn(i) = std::numeric_limits<double>::max();
  for (int r = 1; r <= 2; ++r) p.nodeborderintersection(r, i) = 0;
  p.isabletocontact(i) = o.able(a) && o.able(b);
  if (p.presn.allocated() && o.presn.allocated()) p.presn(i) = 0.5 * (o.presn(a) + o.presn(b));
  if (p.mingp.allocated() && o.mingp.allocated()) p.mingp(i) = std::min(o.mingp(a), o.mingp(b));
}

// Unit normal of master triangle j on the coordinates x, turned to the side
// of the direction v (the outward contact normal of a slave node); false
// for a degenerate triangle.
bool c4up_facet(const surf3_db& m, const rmat& x, int j, const double* v, double* n, const double*& x1) {
  x1 = x.ptr(1, m.lcseg(1, j));
  const double* x2 = x.ptr(1, m.lcseg(2, j));
  const double* x3 = x.ptr(1, m.lcseg(3, j));
  const double a[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
  const double b[3] = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(l > 0.0)) return false;
  const double s = (n[0] * v[0] + n[1] * v[1] + n[2] * v[2]) < 0.0 ? -1.0 / l : 1.0 / l;
  for (int k = 0; k < 3; ++k) n[k] *= s;
  return true;
}

// Whether the point y projects onto master triangle j (area coordinates
// not below -tol) along its normal n.
bool c4up_onto(const surf3_db& m, const rmat& x, int j, const double* y, const double* n) {
  const double* p[3] = {x.ptr(1, m.lcseg(1, j)), x.ptr(1, m.lcseg(2, j)), x.ptr(1, m.lcseg(3, j))};
  double w[3];
  for (int k = 0; k < 3; ++k) {
    const double* q = p[(k + 1) % 3];
    const double* r = p[(k + 2) % 3];
    const double a[3] = {q[0] - y[0], q[1] - y[1], q[2] - y[2]};
    const double b[3] = {r[0] - y[0], r[1] - y[1], r[2] - y[2]};
    w[k] = n[0] * (a[1] * b[2] - a[2] * b[1]) + n[1] * (a[2] * b[0] - a[0] * b[2]) + n[2] * (a[0] * b[1] - a[1] * b[0]);
  }
  const double t = w[0] + w[1] + w[2];
  if (!(t > 0.0)) return false;
  constexpr double tol = 0.02;
  return w[0] >= -tol * t && w[1] >= -tol * t && w[2] >= -tol * t;
}

// New slave node g (on the side of old slave nodes a and b, old indices in
// o, internal numbers na and nb) moved out of the pair's master: its gap is
// taken against the facets its touching ends lie over and the facets around
// them, as the largest signed distance among the facets it projects onto (a
// point is outside a convex corner of facets when it is outside one of
// them), plus the mean offset between the ends' gaps and their own facet
// distances (the slave's side, the last step's motion). A node found inside
// is moved along that facet's normal onto the surface; its current,
// previous and output positions move together, so that its velocity and
// strain increment stay.
void c4up_push_out(pair3_db& p, const c4up_state& o, int a, int b, int g, int na, int nb) {
  surf3_db* m = p.getmaster();
  if (!m || p.auto_ || !m->lcseg.allocated()) return;
  const rmat& xm = cont4_db::sidecoordinates(p.mtsur, npo_db::coora, npo_db::coorb, npo_db::coort);
  const int ends[2] = {a, b}, nodes[2] = {na, nb};
  std::vector<int> cand;
  double offset = 0.0, v[3] = {0.0, 0.0, 0.0};
  int touching = 0;
  for (int e = 0; e < 2; ++e) {
    const int s = ends[e];
    const int j = o.issdb(1, s);
    if (j < 1 || j > m->nsegm || !c4up_gap(o.prdat(1, s))) continue;
    const double* vn = o.prdat.ptr(2, s);
    double n[3];
    const double* x1 = nullptr;
    if (!c4up_facet(*m, xm, j, vn, n, x1)) continue;
    const double* y = npo_db::coora.ptr(1, nodes[e]);
    offset += o.prdat(1, s) - ((y[0] - x1[0]) * n[0] + (y[1] - x1[1]) * n[1] + (y[2] - x1[2]) * n[2]);
    for (int k = 0; k < 3; ++k) v[k] += vn[k];
    ++touching;
    cand.push_back(j);
  }
  if (touching == 0) return;
  // The facets around: from the ends' facets across their sides, every
  // facet that may come within the side's length of the new node (tool
  // facets may be much smaller or larger than the sheet's sides).
  const double* ya = npo_db::coora.ptr(1, na);
  const double* yb = npo_db::coora.ptr(1, nb);
  const double reach = std::sqrt((ya[0] - yb[0]) * (ya[0] - yb[0]) + (ya[1] - yb[1]) * (ya[1] - yb[1]) +
                                   (ya[2] - yb[2]) * (ya[2] - yb[2]));
  {
    const double* y = npo_db::coora.ptr(1, g);
    // Within reach: the centroid no farther than the reach plus the
    // facet's own size (its farthest corner from the centroid).
    auto near = [&](int j) {
      double c[3] = {0.0, 0.0, 0.0};
      for (int k = 1; k <= 3; ++k)
        for (int d = 0; d < 3; ++d) c[d] += xm(d + 1, m->lcseg(k, j)) / 3.0;
      double size = 0.0;
      for (int k = 1; k <= 3; ++k) {
        const double* q = xm.ptr(1, m->lcseg(k, j));
        size = std::max(size, std::sqrt((q[0] - c[0]) * (q[0] - c[0]) + (q[1] - c[1]) * (q[1] - c[1]) +
                                        (q[2] - c[2]) * (q[2] - c[2])));
      }
      const double d = std::sqrt((c[0] - y[0]) * (c[0] - y[0]) + (c[1] - y[1]) * (c[1] - y[1]) +
                                 (c[2] - y[2]) * (c[2] - y[2]));
      return d <= reach + size;
    };
    const bool sides = m->nhseg.allocated() && m->nhseg.size(2) >= m->nsegm;
    for (std::size_t q = 0; q < cand.size() && sides && cand.size() < 10000; ++q)
      for (int k = 1; k <= 3; ++k) {
        const int j = m->nhseg(k, cand[q]);
        if (j < 1 || j > m->nsegm || std::find(cand.begin(), cand.end(), j) != cand.end()) continue;
        if (near(j)) cand.push_back(j);
      }
  }
  offset /= touching;
  // A few passes: moved off one facet of a convex corner, the node may lie
  // behind the next one.
  for (int pass = 0; pass < 3; ++pass) {
    const double* y = npo_db::coora.ptr(1, g);
    double best = -std::numeric_limits<double>::max(), bn[3] = {0.0, 0.0, 0.0};
    bool onto = false;
    for (int j : cand) {
      double n[3];
      const double* x1 = nullptr;
      if (!c4up_facet(*m, xm, j, v, n, x1) || !c4up_onto(*m, xm, j, y, n)) continue;
      const double d = (y[0] - x1[0]) * n[0] + (y[1] - x1[1]) * n[1] + (y[2] - x1[2]) * n[2];
      if (d > best) {
        best = d;
        std::copy(n, n + 3, bn);
        onto = true;
      }
    }
    if (!onto) return;
    const double gap = best + offset;
    if (!(gap < -1.0e-9 * reach)) return;
    const double move = -gap;
    for (rmat* c : {&npo_db::coora, &npo_db::coorc, &npo_db::coors})
      if (c->allocated() && g <= c->ubound(2))
        for (int k = 1; k <= 3 && k <= c->size(1); ++k) (*c)(k, g) += move * bn[k - 1];
  }
}

// The pair's slave-node arrays after its slave was rebuilt with the node
// list lcnod: nodes that stay keep their state (before(i) is the new number
// of old slave node i), nodes a refinement made take their side's.
bool c4up_carry(pair3_db& p, const c4up_state& o, const std::vector<int>& before, const surf3_db& surf) {
  const int n = surf.ncnod, old = int(before.size());
  if (!o.complete(old)) return false;
  std::vector<int> at(std::size_t(ctrl_db::npoin) + 1, 0);
  for (int i = 1; i <= old; ++i)
    if (before[std::size_t(i - 1)] >= 1 && before[std::size_t(i - 1)] <= ctrl_db::npoin)
      at[std::size_t(before[std::size_t(i - 1)])] = i;
  const imat& sides = meshmo_db::newsid;
  const int made = sides.allocated() ? int(sides.size(2)) : 0;
  for (int i = 1; i <= n; ++i) {
    const int g = surf.lcnod(i);
    if (g < 1 || g > ctrl_db::npoin) continue;
    if (at[std::size_t(g)] > 0) {
      c4up_copy(o, at[std::size_t(g)], p, i);
      continue;
    }
    const int k = g - ctrl_db::npoio;
    if (k < 1 || k > made) continue;
    const int na = sides(1, k), nb = sides(2, k);
    if (na < 1 || na > ctrl_db::npoin || nb < 1 || nb > ctrl_db::npoin) continue;
    const int a = at[std::size_t(na)], b = at[std::size_t(nb)];
    if (a == 0 || b == 0) continue;
    c4up_push_out(p, o, a, b, g, na, nb);
    c4up_blend(o, a, b, p, i);
  }
  return true;
}
}  // namespace

void cont4_db::upndc4(surf3_db& surf, const ivec& oldlb, bool& keep) {
  bool flag = false;
  renumber_surface(surf, oldlb, flag, keep);
}

void cont4_db::chsur4(surf3_db& surf, bool found, const imat& lcseg, bool carry) {
  const int npoin = ctrl_db::npoin;
  const int nsegm = surf.nsegm;
  // The slave nodes before the rebuild, in the new numbering.
  std::vector<int> before;
  if (carry && found && surf.lcnod.allocated()) {
    before.resize(std::size_t(std::max(surf.ncnod, 0)));
    for (int i = 1; i <= surf.ncnod && i <= surf.lcnod.size(); ++i)
      before[std::size_t(i - 1)] = renumbered_node(npo_db::oldlb, surf.lcnod(i));
  }
  if (surf.lcnod.allocated() && found) {
    surf.lcnod.deallocate();
    if (nsegm >= 1) {
      int ncnod = 0;
      ivec list(2 * nsegm + 2);
      getnod(ncnod, 2 * nsegm + 2, nsegm, 3, list, lcseg);
      surf.ncnod = ncnod;
      surf.lcnod.allocate(ncnod);
      for (int i = 1; i <= ncnod; ++i) surf.lcnod(i) = list(i);
    } else {
      // No triangle left: an empty node list, so that the geometry below
      // sees a consistent surface.
      surf.ncnod = 0;
      surf.lcnod.allocate(0);
    }
  }
  if (found) {
    surf.lcseg.deallocate();
    surf.lcseg.allocate(3, std::max(nsegm, 0));
    for (int i = 1; i <= nsegm; ++i)
      for (int k = 1; k <= 3; ++k) surf.lcseg(k, i) = lcseg(k, i);
  }
  if (surf.nhseg.allocated()) {
    surf.nhseg.deallocate();
    surf.nhsegside.deallocate();
    surf.nhseg.allocate(3, std::max(nsegm, 0));
    surf.nhsegside.allocate(3, std::max(nsegm, 0));
    if (nsegm >= 1) mastd4(surf);  // shared sides only
  }
  if (surf.nhseb.allocated() || surf.lcseb.allocated()) reversecopies_surf3_db(surf, surf.lcseb.allocated());
  if (surf.nr.allocated()) {
    surf.nr.deallocate();
    if (nsegm >= 1) {
      surf.nr.allocate(npoin);
      for (int i = 1; i <= surf.ncnod; ++i) surf.nr(surf.lcnod(i)) = i;
    }
  }
  if (!surf.imcod && !surf.iwrit && !surf.press) surf.nsegm = 0;

  // The pairs of which it is the slave get new node arrays: carried over
  // node by node after a renumbering (the pair then stays active, so no
  // initial check takes its touching nodes for penetrations), otherwise
  // started afresh.
  const int n = surf.ncnod;
  for (pair3_db* p = headp.get(); p; p = p->next.get()) {
    if (!c4up_same(p->slave, surf.sname)) continue;
    if (surf.iscod) {
      const int had = p->ncnod;
      const c4up_state old(*p);
      p->ncnod = n;
      bool kept = false;
      if (n > 0) {
        slavearrays_pair3_db(*p, n, p->cutoff);
        kept = carry && int(before.size()) == had && c4up_carry(*p, old, before, surf);
      } else {
        p->end = 0.0;  // nothing left to come into contact: the window closes
      }
      if (!kept) p->prev = false;
    }
    if (npo_db::isabletocontact.allocated() && p->isabletocontact.allocated())
      for (int i = 1; i <= std::min<int>(n, int(p->isabletocontact.size())); ++i) {
        const int g = surf.lcnod(i);
        if (g >= 1 && g <= npo_db::isabletocontact.ubound() && !npo_db::isabletocontact(g))
          p->isabletocontact(i) = false;
      }
  }

  if (!surf.lcseg.allocated()) surf.lcseg.allocate(3, 0);
  if (!surf.nhseg.allocated()) {
    surf.nhseg.allocate(3, 0);
    surf.nhsegside.allocate(3, 0);
  }
  setupsurface_surf3_db(surf, {.orient = false, .borderside = surf.imcod});
  if (surf.nsegm == 0) surf.lcseg.deallocate();
}

void cont4_db::cupdl4() {
  std::vector<std::string> changed;
  surf3_db* anter = nullptr;
  for (surf3_db* s = shead.get(); s;) {
    surf3_db* next = s->next.get();
    if (c4up_surface(*s)) {
      changed.push_back(s->sname);
      stail = s;
      anter = s;
    } else {
      c4up_drop_surface(anter, s);
    }
    s = next;
  }
  c4up_pairs();
  ctrl_db::nconp(5) = npair;

  // Surfaces no pair uses go.
  anter = nullptr;
  for (surf3_db* s = shead.get(); s;) {
    surf3_db* next = s->next.get();
    bool used = false;
    for (const pair3_db* p = headp.get(); p && !used; p = p->next.get())
      used = c4up_same(p->slave, s->sname) || c4up_same(p->master, s->sname);
    if (used)
      anter = s;
    else
      c4up_drop_surface(anter, s);
    s = next;
  }
  c4up_pairs();  // positions after the drops
  c4up_restart_search(changed);

  if (wear) {
    if (npair == 0) {
      wear = false;
      npo_db::wwear.deallocate();
    } else {
      rvec w(ctrl_db::npoin);
      for (int j = 1; j <= ctrl_db::npoio && npo_db::wwear.allocated() && j <= npo_db::wwear.ubound(); ++j) {
        const int n = renumbered_node(npo_db::oldlb, j);
        if (n > 0 && n <= ctrl_db::npoin) w(n) = npo_db::wwear(j);
      }
      npo_db::wwear = std::move(w);
    }
  }
}

void cont4_db::cupsg4(std::string_view sname, std::optional<bool> update) {
  const bool flagged = update.value_or(false);
  std::vector<std::string> changed;
  if (trim(sname).empty()) {
    surf3_db* anter = nullptr;
    bool dropped = false;
    for (surf3_db* s = shead.get(); s;) {
      surf3_db* next = s->next.get();
      if (flagged && !s->update) {
        anter = s;
      } else {
        s->update = false;
        if (c4up_surface(*s)) {
          changed.push_back(s->sname);
          anter = s;
        } else {
          c4up_drop_surface(anter, s);
          dropped = true;
        }
      }
      s = next;
    }
    if (dropped) {
      c4up_pairs();
      ctrl_db::nconp(5) = npair;
    }
  } else {
    for (surf3_db* s = shead.get(); s; s = s->next.get()) {
      if (!c4up_same(s->sname, sname)) continue;
      if (flagged && !s->update) return;
      s->update = false;
      if (c4up_faces(*s)) {
        imat conn;
        c4up_regenerate(*s, conn);
        surf_db::dalloc_srf(surf_db::surfa);
        chsur4(*s, true, conn);
        changed.push_back(s->sname);
      } else {
        surf_db::dalloc_srf(surf_db::surfa);
      }
    }
  }
  c4up_restart_search(changed);
}

}  // namespace vosk
