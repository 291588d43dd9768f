// Contact-3 surfaces and pairs after a renumbering of the nodes ("UPDLON")
// or a rebuild of surfaces from their element sets ("UPDSEG"): a surface
// named like an element set takes that set's faces (quadrilaterals split in
// two), any other is translated to the new numbers; what loses everything
// goes, pairs go with their surfaces, surfaces no pair uses go, and the
// wear field follows the new numbering.
//
// After any surface has gone the pairs' list positions imast and islav are
// derived again from their surface names, and each remaining pair keeps its
// column of the force totals.
#include <string>
#include <string_view>

#include "cont3/cont3_db.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk::cont3_db {

namespace {

bool c3up_same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

// Scratch data of one rebuild: the faces of the element set of the name
// and the triangles made of them; found tells whether a set answered.
struct c3up_faces {
  bool found = false;
  bool flag = false;  // the triangle count changed
  imat conn;

  explicit c3up_faces(surf3_db& s) {
    surf_db::surfa = surf_db::new_srf();
    elemnt(etask::SURFAC, {.name = s.sname, .flag2 = &found});
    if (!found) return;
    const cont_srf& f = *surf_db::surfa;
    conn.allocate(3, f.nelem > 0 ? 2 * f.nelem : 0);
    int written = 0;
    if (f.nelem > 0 && f.head) surf_db::store_segs(f.head.get(), conn, 3, &written);
    flag = written != s.nsegm;
    s.nsegm = written;
  }
  ~c3up_faces() { surf_db::dalloc_srf(surf_db::surfa); }
  c3up_faces(const c3up_faces&) = delete;
  c3up_faces& operator=(const c3up_faces&) = delete;
};

// The rebuild of one surface; true when it is kept.
bool c3up_surface(surf3_db& s) {
  c3up_faces f(s);
  bool flag = f.flag, keep = f.found;
  if (!f.found) upndc3(s, npo_db::oldlb, flag, keep);
  if (keep) chsur3(s, f.found, flag, f.found ? &f.conn : nullptr);
  return keep;
}

// Unlinks and frees surface s (predecessor anter) and frees its name.
void c3up_drop_surface(surf3_db* anter, surf3_db* s) {
  const std::string name = std::string(trim(s->sname)).substr(0, 30);
  std::unique_ptr<surf3_db>& link = anter ? anter->next : shead;
  std::unique_ptr<surf3_db> gone = std::move(link);
  link = std::move(gone->next);
  if (stail == s) stail = anter;
  --nsurf;
  dallo3_srf(gone);
  index_surfaces();
  int st = 0;
  esets_db::delete_name(name, 5, &st);
}

// Every surface rebuilt; the ones left empty go. True when one went.
bool c3up_surfaces() {
  bool dropped = false;
  surf3_db* anter = nullptr;
  for (surf3_db* s = shead.get(); s;) {
    surf3_db* next = s->next.get();
    if (c3up_surface(*s)) {
      anter = s;
    } else {
      c3up_drop_surface(anter, s);
      dropped = true;
    }
    s = next;
  }
  return dropped;
}

// The position of the first surface of the name, 0 when there is none.
int c3up_position(std::string_view name) {
  int pos = 0;
  for (const surf3_db* s = shead.get(); s; s = s->next.get()) {
    ++pos;
    if (c3up_same(s->sname, name)) return pos;
  }
  return 0;
}

// Pairs without both surfaces go (with remove); the others get their
// surfaces' positions again and keep their columns of the force totals.
void c3up_pairs(bool remove) {
  const bool totals = surtf.allocated() && surtf.size(1) == 3 && surtf.size(2) >= npair;
  rmat kept(3, npair);
  int column = 0, left = 0;
  pair3_db* anter = nullptr;
  for (pair3_db* p = headp.get(); p;) {
    ++column;
    pair3_db* next = p->next.get();
    const int im = c3up_position(p->master), is = c3up_position(p->slave);
    if ((im > 0 && is > 0) || !remove) {
      p->imast = im;
      p->islav = is;
      ++left;
      for (int k = 1; k <= 3; ++k) kept(k, left) = totals ? surtf(k, column) : 0.0;
      anter = p;
    } else {
      const std::string name = std::string(trim(p->pname)).substr(0, 30);
      del_pair3(headp, tailp, anter, p);
      --npair;
      int st = 0;
      esets_db::delete_name(name, 4, &st);
    }
    p = next;
  }
  if (surtf.allocated() || npair > 0) {
    surtf.allocate(3, npair);
    for (int j = 1; j <= npair; ++j)
      for (int k = 1; k <= 3; ++k) surtf(k, j) = kept(k, j);
  }
}

}  // namespace

void upndc3(surf3_db& surf, const ivec& oldlb, bool& flag, bool& keep) { renumber_surface(surf, oldlb, flag, keep); }

void dallo3_srf(std::unique_ptr<surf3_db>& surface) { surface.reset(); }

void cupdl3() {
  c3up_surfaces();
  c3up_pairs(true);
  if (ctrl_db::nconp.allocated() && ctrl_db::nconp.size() >= 3) ctrl_db::nconp(3) = npair;

  // Surfaces no pair uses go.
  surf3_db* anter = nullptr;
  bool dropped = false;
  for (surf3_db* s = shead.get(); s;) {
    surf3_db* next = s->next.get();
    bool used = false;
    for (const pair3_db* p = headp.get(); p && !used; p = p->next.get())
      used = c3up_same(p->slave, s->sname) || c3up_same(p->master, s->sname);
    if (used) {
      anter = s;
    } else {
      c3up_drop_surface(anter, s);
      dropped = true;
    }
    s = next;
  }
  if (dropped) c3up_pairs(false);  // positions after the drops

  if (wear) {
    if (npair == 0) {
      wear = false;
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

void cupsg3(std::string_view sname) {
  if (trim(sname).empty()) {
    // A surface that went takes the pairs that name it along, as after a
    // renumbering, so that no pair is left pointing at a missing surface.
    if (c3up_surfaces()) {
      c3up_pairs(true);
      if (ctrl_db::nconp.allocated() && ctrl_db::nconp.size() >= 3) ctrl_db::nconp(3) = npair;
    }
    return;
  }
  for (surf3_db* s = shead.get(); s; s = s->next.get()) {
    if (!c3up_same(s->sname, sname)) continue;
    c3up_faces f(*s);
    if (f.found) chsur3(*s, true, f.flag, &f.conn);
    return;
  }
}

}  // namespace vosk::cont3_db
