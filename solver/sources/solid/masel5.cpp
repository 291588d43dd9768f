// The SOLID set's part of the post-processing mesh file and the header of
// its Gauss-point history file (task WRTPOS).
//
// Unit 17:
//   M1  5, nelem, set name (30 characters)
//   M2  ngaus, 8 (nodes), nstr1 (values a point in the results file), 0
//   M3  per element: position, section position (code mod 1000), the
//       labels of its eight nodes
// History file (nreqs > 0), on the next history unit, which becomes narch:
//   H1  nreqs, 8, the requested points
//   H2  5, set name, the nine names "S_xx " ... "S_y  "
#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

void masel5(int nstr1, int ngaus, int nreqs, int nelem, const ivec& matno, const imat& lnods, const ivec& ngrqs,
            std::string_view sname, int& narch) {
  constexpr int mesh = 17;
  fio::record r;
  wrec(mesh, r.i4(5).i4(nelem).text(sname, 30));
  r.clear();
  wrec(mesh, r.i4(ngaus).i4(8).i4(nstr1).i4(0));
  for (int e = 1; e <= nelem; ++e) {
    r.clear();
    r.i4(e).i4(matno(e) % 1000);
    for (int k = 1; k <= 8; ++k) r.i4(npo_db::label(lnods(k, e)));
    wrec(mesh, r);
  }
  if (nreqs < 1) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(8);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  wrec(narch, r);
  r.clear();
  r.i4(5).text(sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  wrec(narch, r);
}

}  // namespace vosk::ele05_db
