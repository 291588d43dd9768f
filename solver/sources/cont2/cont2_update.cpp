// Contact-2 surfaces and pairs after a renumbering of the nodes ("UPDLON"):
// a surface named like an element set takes that set's sides, any other is
// translated to the new numbers; what loses everything goes, pairs go with
// their surfaces, surfaces no pair uses go, and the wear field follows the
// new numbering (the driver of mainp/contact_update.h, shared with contact
// 3). Every table derived from a surface's segments is made again, and the
// pairs over a rebuilt surface search afresh.
#include <memory>
#include <string>

#include "cont2/cont2_db.h"
#include "cont2/csdata.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/contact_update.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont2_db {

namespace {

// to made afresh with 2 x n entries, or released when n is 0.
template <class T>
void c2up_remake(farray<T, 2>& to, int n) {
  to.deallocate();
  if (n >= 1) to.allocate(2, n);
}

// to (2 x n, made afresh) holds the rows of from exchanged: the reversed
// segments, or their neighbours.
void c2up_reversed(const imat& from, imat& to, int n) {
  c2up_remake(to, n);
  for (int k = 1; k <= n; ++k) {
    to(1, k) = from(2, k);
    to(2, k) = from(1, k);
  }
}

// The rebuild of one surface; true when it is kept.
bool c2up_surface(surf2_db& s) {
  contact_set_segments<2> f(s.sname, s.nsegm);
  bool flag = f.flag, keep = f.found;
  if (!f.found) upndc2(s, npo_db::oldlb, flag, keep);
  if (keep) chsur2(s, f.found, flag, f.found ? &f.conn : nullptr);
  return keep;
}

struct c2up_module {
  using surf = surf2_db;
  using pair = pair2_db;
  static constexpr int ncomp = 2;
  static constexpr int code = 2;
  static std::unique_ptr<surf2_db>& shead() { return cont2_db::shead; }
  static surf2_db*& stail() { return cont2_db::stail; }
  static int& nsurf() { return cont2_db::nsurf; }
  static std::unique_ptr<pair2_db>& headp() { return cont2_db::headp; }
  static int& npair() { return cont2_db::npair; }
  static rmat& surtf() { return cont2_db::surtf; }
  static bool& wear() { return cont2_db::wear; }
  static rvec& wwear() { return cont2_db::wwear; }
  static bool rebuild(surf2_db& s) { return c2up_surface(s); }
  static void index_surfaces() { cont2_db::index_surfaces(); }
  static void del_pair(pair2_db* anter, pair2_db*& p) { del_pair2(cont2_db::headp, cont2_db::tailp, anter, p); }
  static void dallo_srf(std::unique_ptr<surf2_db>& s) { dallo2_srf(s); }
};

}  // namespace

void upndc2(surf2_db& surf, const ivec& oldlb, bool& flag, bool& keep) {
  renumber_surface<surf2_db, 2>(surf, oldlb, flag, keep);
}

void chsur2(surf2_db& surf, bool found, bool flag, const imat* lcseg) {
  const int n = surf.nsegm;
  const int npoin = ctrl_db::npoin;

  // 1. The node list from the new segments, ascending; without segments
  // an empty list.
  if (surf.lcnod.allocated() && lcseg) {
    surf.lcnod.deallocate();
    int count = 0;
    ivec work;
    if (n >= 1) getnod(count, 2 * n + 2, n, 2, work, *lcseg);
    surf.ncnod = count;
    surf.lcnod.allocate(count);
    for (int i = 1; i <= count; ++i) surf.lcnod(i) = work(i);
  }

  // 2. The new segments. A table is remade when the count changed, and
  // made when missing: a surface whose set had no sides at an earlier
  // rebuild lost its table then.
  if (found && lcseg) {
    if (flag || !surf.lcseg.allocated()) c2up_remake(surf.lcseg, n);
    for (int s = 1; s <= n; ++s)
      for (int k = 1; k <= 2; ++k) surf.lcseg(k, s) = (*lcseg)(k, s);
  }

  // 3-6. The tables of a master over its segments: neighbours through
  // shared nodes only, the reversed tables, room for the mid-points (the
  // step computes them before its next search). A table that a role of
  // the surface needs is made also when an earlier rebuild released it.
  if (surf.nhseg.allocated() || surf.imcod) {
    c2up_remake(surf.nhseg, n);
    if (n >= 1) mastdb(n, 2, surf.lcseg, surf.nhseg);
  }
  if (surf.nhseb.allocated() || surf.bottom) c2up_reversed(surf.nhseg, surf.nhseb, n);
  if (surf.lcseb.allocated() || surf.bottom) c2up_reversed(surf.lcseg, surf.lcseb, n);
  if (surf.xc.allocated() || surf.imcod) c2up_remake(surf.xc, n);
  surf.cxc = true;

  // The per-node tables follow the node list: tables whose columns no
  // longer match the nodes start again from zero (curve2 below, or the
  // self-contact step, computes the normals again).
  if (surf.area.allocated() && surf.area.size() != surf.ncnod) surf.area.allocate(surf.ncnod);
  if (surf.tn.allocated() && surf.tn.size(2) != surf.ncnod) surf.tn.allocate(2, surf.ncnod);
  if (surf.tc.allocated() && surf.tc.size(2) != n) c2up_remake(surf.tc, n);

  // 7. The curvature values on the current coordinates (curve2 makes a
  // node list of the segments for a master that has none).
  if (surf.cu.allocated()) {
    surf.cu.deallocate();
    if (n >= 1) {
      surf.cu.allocate(n);
      curve2(npo_db::coora, surf, npoin);
    }
  }

  // 8. Segment normals, until the search computes them.
  if (surf.tc.allocated() || surf.auto_) {
    c2up_remake(surf.tc, n);
    for (int s = 1; s <= n; ++s) surf.tc(2, s) = 1.0;
  }

  // 9. Segments are kept by masters, surfaces saved for post-processing
  // and pressure surfaces.
  if (!surf.imcod && !surf.iwrit && !surf.press) surf.nsegm = 0;

  // 10. The pairs of which it is the slave start their node state afresh;
  // a slave left without nodes switches its pairs off. The pairs of which
  // it is the master search afresh as well: the segments their nodes
  // remember may be other segments or none.
  const int nn = surf.ncnod;
  for (pair2_db* p = headp.get(); p; p = p->next.get()) {
    if (surf.iscod && trim(p->slave) == trim(surf.sname)) {
      p->issdb.deallocate();
      p->rssdb.deallocate();
      p->psnod.deallocate();
      p->ncnod = nn;
      if (nn == 0) {
        p->end = 0.0;
      } else {
        p->issdb.allocate(3, nn);
        p->rssdb.allocate(2, nn);
        p->prev = false;
        // its gaps carry over onto the new nodes: the first step of the
        // new ones balances them with their state (balance_after_rebuild)
        p->fref = p->flast;
      }
      // Every per-node array of a pair holds exactly its ncnod entries.
      if (p->press) p->presn.allocate(nn);
      if (p->wrink) {
        p->mingp.deallocate();
        p->mingp.resize_fill(1.0e9, nn);
      }
    } else if (trim(p->master) == trim(surf.sname)) {
      if (p->issdb.allocated()) p->issdb.fill(0);
      if (p->rssdb.allocated()) p->rssdb.fill(0.0);
      p->prev = false;
    }
  }

  // 11.
  if (surf.nsegm == 0) surf.lcseg.deallocate();
}

void cupdl2() { contact_update<c2up_module>::update(); }

}  // namespace vosk::cont2_db
