// The fixed part of the post-processing output of the node-to-triangle
// contact algorithms (task "WRTSUR"): the headers of the history files
// ".ctc" (unit 41), ".fc4" (unit 44) and ".fw4" (unit 45), which stay open
// for the time records, and the printable surfaces appended to the
// contact-surface file ".f18" (unit 18).
//
// Pair and surface records of the algorithms carry the fields used here
// under the same names.
#pragma once

#include <cstddef>

#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::contact_headers {

// How the algorithms differ: unit 18 carries node labels (else internal
// numbers) and surface names of name18 characters; segments have nnode
// nodes, as many as a pair has force totals unless ncomp gives those.
struct layout {
  bool labels18;
  std::size_t name18;
  int nnode = 3;
  int ncomp = 0;
};

inline void open_unit(int unit, int flag) {
  int f = flag;
  c_input::openfi(unit, nullptr, nullptr, &f);
}

// flag 1 (a restart that continues its files) opens units 41, 44 (when a
// pair writes pressures or gaps) and 45 (with wear) for appending and
// writes nothing; any other flag writes the headers. surface_at(k) is the
// k-th surface of the list (null when none). Unit 18 is closed again
// unless another writer held it open.
template <class Pair, class Surf, class SurfaceAt>
void write_headers(int flag, const Pair* headp, int npair, const Surf* shead, bool wear, SurfaceAt surface_at,
                   const layout& lay) {
  constexpr int ctc = 41, f18 = 18, fc4 = 44, fw4 = 45;
  const bool fresh = flag != 1;
  const int nn = lay.nnode;
  const auto segments = [nn](fio::record& r, const Surf& s) -> fio::record& {
    return r.ints(s.lcseg.data(), 1LL * nn * s.nsegm);
  };
  fio::record r;
  open_unit(ctc, flag);
  if (fresh) {
    wrec(ctc, r.i4(npair).i4(lay.ncomp > 0 ? lay.ncomp : nn));
    int i = 0;
    for (const Pair* p = headp; p && i < npair; p = p->next.get()) {
      r.clear();
      wrec(ctc, r.i4(++i).text(p->master, 30));
    }
    const bool was_open = fio::is_open(f18);
    open_unit(f18, 1);
    for (const Surf* s = shead; s; s = s->next.get()) {
      if (!s->iwrit || s->nsegm < 1) continue;
      r.clear();
      wrec(f18, r.i4(s->nsegm).text(s->sname, lay.name18));
      r.clear();
      wrec(f18, r.i4(nn));
      r.clear();
      if (lay.labels18) {
        for (int j = 1; j <= s->nsegm; ++j)
          for (int k = 1; k <= nn; ++k) r.i4(npo_db::label(s->lcseg(k, j)));
        wrec(f18, r);
      } else {
        wrec(f18, segments(r, *s));
      }
    }
    if (!was_open && fio::close(f18) != 0) runen2("");
  }

  bool opened = false;
  int i = 0;
  for (const Pair* p = headp; p && i < npair; p = p->next.get(), ++i) {
    if (!p->press && !p->wrink) continue;
    if (!opened) open_unit(fc4, flag);
    opened = true;
    if (!fresh) continue;
    const Surf* s = surface_at(p->islav);
    if (!s) continue;
    r.clear();
    wrec(fc4, r.text(s->sname, 30).l4(p->press).l4(p->wrink).l4(p->cpress));
    r.clear();
    wrec(fc4, r.i4(s->ncnod).i4(s->nsegm));
    r.clear();
    wrec(fc4, r.ints(s->lcnod.data(), s->ncnod));
    r.clear();
    wrec(fc4, segments(r, *s));
  }
  if (opened && fresh) {
    r.clear();
    wrec(fc4, r.text("NONAME", 30).l4(false).l4(false).l4(false));
  }

  if (!wear) return;
  open_unit(fw4, flag);
  if (!fresh) return;
  for (const Surf* s = shead; s; s = s->next.get()) {
    if (s->nsegm < 1) continue;
    r.clear();
    wrec(fw4, r.i4(s->nsegm).l4(s->iscod));
    r.clear();
    wrec(fw4, segments(r, *s));
  }
  r.clear();
  wrec(fw4, r.i4(0).l4(false));
}

}  // namespace vosk::contact_headers
