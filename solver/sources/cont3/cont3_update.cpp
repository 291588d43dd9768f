// Contact-3 surfaces and pairs after a renumbering of the nodes ("UPDLON")
// or a rebuild of surfaces from their element sets ("UPDSEG"): a surface
// named like an element set takes that set's faces (quadrilaterals split in
// two), any other is translated to the new numbers; what loses everything
// goes, pairs go with their surfaces, surfaces no pair uses go, and the
// wear field follows the new numbering.
//
// The driver is the one of contact 2 (mainp/contact_update.h).
#include <string>
#include <string_view>

#include "cont3/cont3_db.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/contact_update.h"
#include "mainp/npo_db.h"

namespace vosk::cont3_db {

namespace {

// The rebuild of one surface; true when it is kept.
bool c3up_surface(surf3_db& s) {
  contact_set_segments<3> f(s.sname, s.nsegm);
  bool flag = f.flag, keep = f.found;
  if (!f.found) upndc3(s, npo_db::oldlb, flag, keep);
  if (keep) chsur3(s, f.found, flag, f.found ? &f.conn : nullptr);
  return keep;
}

struct c3up_module {
  using surf = surf3_db;
  using pair = pair3_db;
  static constexpr int ncomp = 3;
  static constexpr int code = 3;
  static std::unique_ptr<surf3_db>& shead() { return cont3_db::shead; }
  static surf3_db*& stail() { return cont3_db::stail; }
  static int& nsurf() { return cont3_db::nsurf; }
  static std::unique_ptr<pair3_db>& headp() { return cont3_db::headp; }
  static int& npair() { return cont3_db::npair; }
  static rmat& surtf() { return cont3_db::surtf; }
  static bool& wear() { return cont3_db::wear; }
  static rvec& wwear() { return cont3_db::wwear; }
  static bool rebuild(surf3_db& s) { return c3up_surface(s); }
  static void index_surfaces() { cont3_db::index_surfaces(); }
  static void del_pair(pair3_db* anter, pair3_db*& p) { del_pair3(cont3_db::headp, cont3_db::tailp, anter, p); }
  static void dallo_srf(std::unique_ptr<surf3_db>& s) { dallo3_srf(s); }
};
using c3up = contact_update<c3up_module>;

}  // namespace

void upndc3(surf3_db& surf, const ivec& oldlb, bool& flag, bool& keep) { renumber_surface(surf, oldlb, flag, keep); }

void dallo3_srf(std::unique_ptr<surf3_db>& surface) { surface.reset(); }

void cupdl3() { c3up::update(); }

void cupsg3(std::string_view sname) {
  if (trim(sname).empty()) {
    // A surface that went takes the pairs that name it along, as after a
    // renumbering, so that no pair is left pointing at a missing surface.
    if (c3up::surfaces()) {
      c3up::pairs(true);
      c3up::pair_count();
    }
    return;
  }
  for (surf3_db* s = shead.get(); s; s = s->next.get()) {
    if (!c3up::same(s->sname, sname)) continue;
    contact_set_segments<3> f(s->sname, s->nsegm);
    if (f.found) chsur3(*s, true, f.flag, &f.conn);
    return;
  }
}

}  // namespace vosk::cont3_db
