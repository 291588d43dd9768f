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
  if (keep) cont4_db::chsur4(s, found, conn);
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

}  // namespace

void cont4_db::upndc4(surf3_db& surf, const ivec& oldlb, bool& keep) {
  bool flag = false;
  renumber_surface(surf, oldlb, flag, keep);
}

void cont4_db::chsur4(surf3_db& surf, bool found, const imat& lcseg) {
  const int npoin = ctrl_db::npoin;
  const int nsegm = surf.nsegm;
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

  // The pairs of which it is the slave start their node history afresh.
  const int n = surf.ncnod;
  for (pair3_db* p = headp.get(); p; p = p->next.get()) {
    if (!c4up_same(p->slave, surf.sname)) continue;
    if (surf.iscod) {
      p->issdb.deallocate();
      p->rssdb.deallocate();
      p->prdat.deallocate();
      p->isabletocontact.deallocate();
      p->dn.deallocate();
      p->nodeborderintersection.deallocate();
      p->cutoffnodal.deallocate();
      p->presn.deallocate();
      p->mingp.deallocate();
      p->ncnod = n;
      p->prev = false;
      if (n > 0)
        slavearrays_pair3_db(*p, n, p->cutoff);
      else
        p->end = 0.0;  // nothing left to come into contact: the window closes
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
