// The fixed part of the contact-4 post-processing output (task "WRTSUR"):
// the headers of the history files ".ctc" (unit 41), ".fc4" (unit 44) and
// ".fw4" (unit 45), which stay open for the time records, and the
// printable surfaces appended to the contact-surface file ".f18" (unit
// 18). Node numbers are internal numbers.
#include <string>

#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"

namespace vosk {

namespace {

constexpr int prs4_ctc = 41;
constexpr int prs4_f18 = 18;
constexpr int prs4_fc4 = 44;
constexpr int prs4_fw4 = 45;

void prs4_open(int unit, int flag) {
  int f = flag;
  c_input::openfi(unit, nullptr, nullptr, &f);
}

// The triangles of a surface, three node numbers a segment.
fio::record& prs4_segments(fio::record& r, const surf3_db& s) {
  return r.ints(s.lcseg.data(), 3LL * s.nsegm);
}

}  // namespace

void cont4_db::prsur4(int flag) {
  const bool fresh = flag != 1;
  fio::record r;
  prs4_open(prs4_ctc, flag);
  if (fresh) {
    wrec(prs4_ctc, r.i4(npair).i4(3));
    int i = 0;
    for (const pair3_db* p = headp.get(); p && i < npair; p = p->next.get()) {
      r.clear();
      wrec(prs4_ctc, r.i4(++i).text(p->master, 30));
    }
    // The complete-results writer may hold unit 18 open: then it stays open.
    const bool was_open = fio::is_open(prs4_f18);
    prs4_open(prs4_f18, 1);
    for (const surf3_db* s = shead.get(); s; s = s->next.get()) {
      if (!s->iwrit || s->nsegm < 1) continue;
      r.clear();
      wrec(prs4_f18, r.i4(s->nsegm).text(s->sname, 128));
      r.clear();
      wrec(prs4_f18, r.i4(3));
      r.clear();
      wrec(prs4_f18, prs4_segments(r, *s));
    }
    if (!was_open && fio::close(prs4_f18) != 0) runen2("");
  }

  bool opened = false;
  int i = 0;
  for (const pair3_db* p = headp.get(); p && i < npair; p = p->next.get(), ++i) {
    if (!p->press && !p->wrink) continue;
    if (!opened) prs4_open(prs4_fc4, flag);
    opened = true;
    if (!fresh) continue;
    const surf3_db* s = surfaceat(p->islav);
    if (!s) continue;
    r.clear();
    wrec(prs4_fc4, r.text(s->sname, 30).l4(p->press).l4(p->wrink).l4(p->cpress));
    r.clear();
    wrec(prs4_fc4, r.i4(s->ncnod).i4(s->nsegm));
    r.clear();
    wrec(prs4_fc4, r.ints(s->lcnod.data(), s->ncnod));
    r.clear();
    wrec(prs4_fc4, prs4_segments(r, *s));
  }
  if (opened && fresh) {
    r.clear();
    wrec(prs4_fc4, r.text("NONAME", 30).l4(false).l4(false).l4(false));
  }

  if (!wear) return;
  prs4_open(prs4_fw4, flag);
  if (!fresh) return;
  for (const surf3_db* s = shead.get(); s; s = s->next.get()) {
    if (s->nsegm < 1) continue;
    r.clear();
    wrec(prs4_fw4, r.i4(s->nsegm).l4(s->iscod));
    r.clear();
    wrec(prs4_fw4, prs4_segments(r, *s));
  }
  r.clear();
  wrec(prs4_fw4, r.i4(0).l4(false));
}

}  // namespace vosk
