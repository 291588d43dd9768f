// A QUAD4 set written to an export file (task EXPORT).
//
// Binary form (unit 46), after the driver's node list:
//   B1  3, set name (30 characters)
//   B2  nelem, 4 (nodes), ngaus (a direction), ntype
//   B3  per element: position, section number, the labels of its four nodes
//   B4  after each B3, only with itask 1: rows 5 to 9 of each of its
//       ngaus^2 points (b^-1 and the effective plastic strain), one record a
//       point
// Card form (unit 10): itask 0 the set line, the counts line and one line
// an element, which the QUAD4 set input reads back; any other itask the
// block of the points' rows 5 to 9, which the INIGAU block reads back.
// The section number is that of the position matno mod 1000: the flag of
// the standard formulation is not exported.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr int ex3_cards = 10, ex3_binary = 46;

// The section number of a code, looked up again only where the code changes.
struct ex3_section {
  int code = -1, secno = 0;
  int of(int c) {
    if (c == code) return secno;
    secno = section_at3(c % 1000, "EXPO03").secno;
    code = c;
    return secno;
  }
};

int ex3_label(int n) { return n > 0 && n <= npo_db::label.size() ? npo_db::label(n) : 0; }

}  // namespace

void expo03(const ele03_set& elset, bool ascii, int itask, int ntype) {
  const int nelem = elset.nelem, ngaus = elset.ngaus, ng = ngaus * ngaus;
  ex3_section sec;
  if (!ascii) {
    fio::record r;
    wrec(ex3_binary, r.i4(3).text(elset.sname, 30));  // a failed write stops through runen2
    r.clear();
    wrec(ex3_binary, r.i4(nelem).i4(4).i4(ngaus).i4(ntype));
    for (int e = 1; e <= nelem; ++e) {
      r.clear();
      r.i4(e).i4(sec.of(elset.matno(e)));
      for (int k = 1; k <= 4; ++k) r.i4(ex3_label(elset.lnods(k, e)));
      wrec(ex3_binary, r);
      if (itask != 1) continue;
      for (int g = 1; g <= ng; ++g) {
        r.clear();
        wrec(ex3_binary, r.reals(elset.strsg.ptr(5, (e - 1) * ng + g), 5));
      }
    }
    return;
  }
  if (itask == 0) {
    wline(ex3_cards, "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: QUAD4  NELEM:" + fmt::I(nelem, 7));
    wline(ex3_cards, fmt::X(10) + "NREQS = 0   NNODE: " + fmt::I(4, 3) + " NGAUS = " + fmt::I(ngaus, 4) +
                         " TYPE: " + fmt::I(ntype, 3));
    for (int e = 1; e <= nelem; ++e) {
      std::string line = fmt::I(e, 7) + fmt::I(sec.of(elset.matno(e)), 3) + fmt::X(3);
      for (int k = 1; k <= 4; ++k) line += fmt::I(ex3_label(elset.lnods(k, e)), 7);
      wline(ex3_cards, line);
    }
    return;
  }
  wline(ex3_cards, "INTERNAL");
  for (int e = 1; e <= nelem; ++e) {
    wline(ex3_cards, "IELEM =" + fmt::I(e, 10));
    for (int g = 1; g <= ng; ++g) {
      const double* s = elset.strsg.ptr(5, (e - 1) * ng + g);
      std::string line = "GP:" + fmt::I(g, 2);
      for (int k = 0; k < 5; ++k) line += fmt::E(s[k], 12, 4);
      wline(ex3_cards, line);
    }
  }
  wline(ex3_cards, "END_INTERNAL");
}

}  // namespace vosk::ele03_db
