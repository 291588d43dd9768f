// The elements of a SOLID set read from an export file (task IMPORT), on
// the import unit gvar_db::fimpo after the set input has taken X2: per
// element its record (position, section number, eight node labels) and,
// when the file carries them (gvar_db::inter), ngaus records of rows 7 to
// 13 of its points.
//
// A new set takes the connectivity and the sections: the elements must come
// in order, the labels follow the import's label rule and must be nodes of
// the model, the section numbers map through the file's section table. A
// set overwritten (gvar_db::overw) keeps its connectivity and sections and
// takes the points' rows only.
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

void impo05(int nelem, imat& lnods, ivec& matno, rmat& strsg, int ngaus) {
  const int unit = gvar_db::fimpo;
  int osec = 0, opos = 0;
  bool first = true;
  for (int e = 1; e <= nelem; ++e) {
    fio::record_in r = import_record(unit, "IMPO05");
    if (r.length() != 40) runen3("IMPO05: AN ELEMENT RECORD OF THE EXPORT FILE IS NOT ONE OF A SOLID SET");
    if (!gvar_db::overw) {
      const int k = r.i4();
      const int s = r.i4();
      if (k != e) runen3(" elements in imported set not ordered");
      for (int i = 1; i <= 8; ++i) {
        const int label = import_label(r.i4());
        lnods(i, e) = chnode(label);
        if (lnods(i, e) == 0)
          runen3("IMPO05: NODE LABEL " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(e) +
                 " IS NOT A NODE OF THE MODEL");
      }
      if (first || s != osec) {
        const mat_dba::section& sec = import_section(s, opos, "IMPO05");
        if (sec.secty != 0 || !sec.mtbas || (sec.mtbas->mtype != 3 && sec.mtbas->mtype != 12) || opos >= 1000)
          runen3("IMPO05: SECTION " + std::to_string(s) +
                 " OF THE EXPORT FILE IS NO SOLID SECTION OF MATERIAL TYPE 3 OR 12");
        osec = s;
        first = false;
      }
      matno(e) = opos;
    }
    if (!gvar_db::inter) continue;
    for (int g = 1; g <= ngaus; ++g) {
      fio::record_in v = import_record(unit, "IMPO05");
      if (v.length() != 56) runen3("IMPO05: A GAUSS-POINT RECORD OF THE EXPORT FILE IS NOT ONE OF A SOLID SET");
      v.reals(strsg.ptr(7, (e - 1) * ngaus + g), 7);
    }
  }
}

}  // namespace vosk::ele05_db
