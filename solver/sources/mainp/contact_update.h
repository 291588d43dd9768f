// The renumbering driver ("UPDLON") shared by the contact algorithms of
// pairs and surfaces (contacts 2 and 3): every surface is rebuilt by the
// algorithm (from the element set of its name, else translated to the new
// numbers); what loses everything goes with its name, pairs go with their
// surfaces, surfaces no pair uses go, and the wear field follows the new
// numbering (with the last pair it is switched off).
//
// After any surface has gone the pairs' list positions imast and islav are
// derived again from their surface names, and each remaining pair keeps its
// column of the force totals.
//
// M describes the algorithm's module: its surface and pair types, its
// lists, counts, totals (ncomp rows) and wear, its pair-count code in
// ctrl_db::nconp, and rebuild(surface) -> kept, index_surfaces(),
// del_pair(anter, pair) and dallo_srf(link).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk {

// Scratch data of one rebuild: the segments (nnode nodes each) of the
// element set of the surface's name, which also sets its nsegm; found tells
// whether a set answered, flag whether the segment count changed.
template <int nnode>
struct contact_set_segments {
  bool found = false;
  bool flag = false;
  imat conn;

  contact_set_segments(const std::string& name, int& nsegm) {
    surf_db::surfa = surf_db::new_srf();
    elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
    if (!found) return;
    const cont_srf& f = *surf_db::surfa;
    conn.allocate(nnode, f.nelem > 0 ? 2 * f.nelem : 0);
    int written = 0;
    if (f.nelem > 0 && f.head) surf_db::store_segs(f.head.get(), conn, nnode, &written);
    flag = written != nsegm;
    nsegm = written;
  }
  ~contact_set_segments() { surf_db::dalloc_srf(surf_db::surfa); }
  contact_set_segments(const contact_set_segments&) = delete;
  contact_set_segments& operator=(const contact_set_segments&) = delete;
};

template <class M>
struct contact_update {
  using surf = typename M::surf;
  using pair = typename M::pair;

  static bool same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

  // Unlinks and frees surface s (predecessor anter) and frees its name.
  static void drop_surface(surf* anter, surf* s) {
    const std::string name = std::string(trim(s->sname)).substr(0, 30);
    std::unique_ptr<surf>& link = anter ? anter->next : M::shead();
    std::unique_ptr<surf> gone = std::move(link);
    link = std::move(gone->next);
    if (M::stail() == s) M::stail() = anter;
    --M::nsurf();
    M::dallo_srf(gone);
    M::index_surfaces();
    int st = 0;
    esets_db::delete_name(name, 5, &st);
  }

  // Every surface rebuilt; the ones left empty go. True when one went.
  static bool surfaces() {
    bool dropped = false;
    surf* anter = nullptr;
    for (surf* s = M::shead().get(); s;) {
      surf* next = s->next.get();
      if (M::rebuild(*s)) {
        anter = s;
      } else {
        drop_surface(anter, s);
        dropped = true;
      }
      s = next;
    }
    return dropped;
  }

  // The position of the first surface of the name, 0 when there is none.
  static int position(std::string_view name) {
    int pos = 0;
    for (const surf* s = M::shead().get(); s; s = s->next.get()) {
      ++pos;
      if (same(s->sname, name)) return pos;
    }
    return 0;
  }

  // Pairs without both surfaces go (with remove); the others get their
  // surfaces' positions again and keep their columns of the force totals.
  static void pairs(bool remove) {
    rmat& surtf = M::surtf();
    const int nc = M::ncomp;
    const bool totals = surtf.allocated() && surtf.size(1) == nc && surtf.size(2) >= M::npair();
    rmat kept(nc, M::npair());
    int column = 0, left = 0;
    pair* anter = nullptr;
    for (pair* p = M::headp().get(); p;) {
      ++column;
      pair* next = p->next.get();
      const int im = position(p->master), is = position(p->slave);
      if ((im > 0 && is > 0) || !remove) {
        p->imast = im;
        p->islav = is;
        ++left;
        for (int k = 1; k <= nc; ++k) kept(k, left) = totals ? surtf(k, column) : 0.0;
        anter = p;
      } else {
        const std::string name = std::string(trim(p->pname)).substr(0, 30);
        M::del_pair(anter, p);
        --M::npair();
        int st = 0;
        esets_db::delete_name(name, 4, &st);
      }
      p = next;
    }
    if (surtf.allocated() || M::npair() > 0) {
      surtf.allocate(nc, M::npair());
      for (int j = 1; j <= M::npair(); ++j)
        for (int k = 1; k <= nc; ++k) surtf(k, j) = kept(k, j);
    }
  }

  static void pair_count() {
    if (ctrl_db::nconp.allocated() && ctrl_db::nconp.size() >= M::code) ctrl_db::nconp(M::code) = M::npair();
  }

  // The whole update after a renumbering of the nodes.
  static void update() {
    surfaces();
    pairs(true);
    pair_count();

    // Surfaces no pair uses go.
    surf* anter = nullptr;
    bool dropped = false;
    for (surf* s = M::shead().get(); s;) {
      surf* next = s->next.get();
      bool used = false;
      for (const pair* p = M::headp().get(); p && !used; p = p->next.get())
        used = same(p->slave, s->sname) || same(p->master, s->sname);
      if (used) {
        anter = s;
      } else {
        drop_surface(anter, s);
        dropped = true;
      }
      s = next;
    }
    if (dropped) pairs(false);  // positions after the drops

    if (M::wear()) {
      rvec& wwear = M::wwear();
      if (M::npair() == 0) {
        M::wear() = false;
        wwear.deallocate();
      } else {
        rvec w(ctrl_db::npoin);
        for (int j = 1; j <= ctrl_db::npoio && wwear.allocated() && j <= wwear.ubound(); ++j) {
          const int n = renumbered_node(npo_db::oldlb, j);
          if (n > 0 && n <= ctrl_db::npoin) w(n) = wwear(j);
        }
        wwear = std::move(w);
      }
    }
  }
};

}  // namespace vosk
