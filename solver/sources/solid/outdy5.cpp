// Results of a SOLID set at an output step (task OUTDYN).
//
// With b1 (histories due), on the set's history unit: the time (H3), then
// per requested point stres(1:6) and rows 13, 14, 15 of its column (H4); a
// request never given (0) has no record. With b2 (a results time), on unit
// 16 one record a Gauss point of every element: stres(1:6), rows 13 and 14;
// with iwrit 1 the same points on the listing with row 15.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

void outdy5(bool b1, bool b2, int nelem, int ngaus, const ivec& ngrqs, int nreqs, double ttime, const rmat& strsg,
            int narch, int iwrit) {
  fio::record r;
  if (b1 && nreqs > 0) {
    wrec(narch, r.r8(ttime));
    for (int i = 1; i <= nreqs; ++i) {
      const int c = ngrqs(i);
      if (c < 1 || c > nelem * ngaus) continue;
      const double* s = strsg.ptr(1, c);
      r.clear();
      wrec(narch, r.reals(s, 6).r8(s[12]).r8(s[13]).r8(s[14]));
    }
  }
  if (!b2) return;
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, fmt::X(5) + "Stresses for Three-Dimensional elements\n");
    std::string t = fmt::X(1) + "G.P.";
    int gap = 6;
    for (const char* w : {"XX-stress", "YY-stress", "ZZ-stress", "XY-stress", "XZ-stress", "YZ-stress"}) {
      t += fmt::X(gap) + w;
      gap = 5;
    }
    wline(lures, t + fmt::X(9) + "EPS" + fmt::X(3) + "VonMises");
  }
  constexpr int results = 16;
  for (int e = 1; e <= nelem; ++e) {
    if (iwrit == 1) wline(lures, fmt::X(5) + "Element No. =" + fmt::I(e, 5));
    for (int g = 1; g <= ngaus; ++g) {
      const double* s = strsg.ptr(1, (e - 1) * ngaus + g);
      r.clear();
      wrec(results, r.reals(s, 6).r8(s[12]).r8(s[13]));
      if (iwrit == 1) {
        std::string line = fmt::I(g, 5) + fmt::X(2);
        for (int k = 0; k < 6; ++k) line += fmt::F(s[k], 14, 6);
        for (int k = 12; k < 15; ++k) line += fmt::F(s[k], 14, 6);
        wline(lures, line);
      }
    }
  }
}

}  // namespace vosk::ele05_db
