// A SOLID set written to an export file (task EXPORT).
//
// Binary form (unit 46), after the driver's node list:
//   X1  5, set name (30 characters)
//   X2  nelem, 8 (nodes), ngaus
//   X3  per element: position, section number, the labels of its nodes
//   X4  after each X3, only with itask 1: rows 7 to 13 of each point (b^-1
//       and the effective plastic strain), one record a point
// Card form (unit 10): itask 0 the set line, the counts line and one line
// an element (its section code as stored, the section number, the labels);
// any other itask the block of the points' rows 7 to 13.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

namespace {

constexpr int ex5_cards = 10, ex5_binary = 46;

// The section number of a code, looked up again only where the code changes.
struct ex5_section {
  int code = -1, secno = 0;
  int of(int c) {
    if (c == code) return secno;
    const int p = c % 1000;
    if (p < 1 || p > int(mat_dba::psecs.size()) || !mat_dba::psecs(p).p)
      runen3("EXPO05: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(p));
    code = c;
    secno = mat_dba::psecs(p).p->secno;
    return secno;
  }
};

}  // namespace

void expo05(const ele05_set& elset, bool ascii, int itask) {
  const int nelem = elset.nelem, ngaus = elset.ngaus;
  ex5_section sec;
  if (!ascii) {
    fio::record r;
    wrec(ex5_binary, r.i4(5).text(elset.sname, 30));
    r.clear();
    wrec(ex5_binary, r.i4(nelem).i4(8).i4(ngaus));
    for (int e = 1; e <= nelem; ++e) {
      r.clear();
      r.i4(e).i4(sec.of(elset.matno(e)));
      for (int k = 1; k <= 8; ++k) r.i4(npo_db::label(elset.lnods(k, e)));
      wrec(ex5_binary, r);
      if (itask != 1) continue;
      for (int g = 1; g <= ngaus; ++g) {
        r.clear();
        wrec(ex5_binary, r.reals(elset.strsg.ptr(7, (e - 1) * ngaus + g), 7));
      }
    }
    return;
  }
  if (itask == 0) {
    wline(ex5_cards, "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: SOLID  NELEM:" + fmt::I(nelem, 7));
    wline(ex5_cards, fmt::X(10) + "NREQS = 0   NNODE: " + fmt::I(8, 3) + " NGAUS = " + fmt::I(ngaus, 4));
    for (int e = 1; e <= nelem; ++e) {
      std::string line = fmt::I(elset.matno(e), 7) + fmt::I(sec.of(elset.matno(e)), 3) + fmt::X(3);
      for (int k = 1; k <= 8; ++k) line += fmt::I(npo_db::label(elset.lnods(k, e)), 7);
      wline(ex5_cards, line);
    }
    return;
  }
  wline(ex5_cards, "INTERNAL");
  for (int e = 1; e <= nelem; ++e) {
    wline(ex5_cards, "IELEM =" + fmt::I(e, 10));
    for (int g = 1; g <= ngaus; ++g) {
      const double* s = elset.strsg.ptr(7, (e - 1) * ngaus + g);
      std::string line = "GP:" + fmt::I(g, 2);
      for (int k = 0; k < 7; ++k) line += fmt::F(s[k], 12, 4);
      wline(ex5_cards, line);
    }
  }
  wline(ex5_cards, "END_INTERNAL");
}

}  // namespace vosk::ele05_db
