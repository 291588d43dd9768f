// The elements of a QUAD4 set read from an export file (task IMPORT), on
// the import unit gvar_db::fimpo after the set input has taken B2: per
// element its record (position, section number, four node labels) and,
// when the file carries them (gvar_db::inter), ngaus^2 records of rows 5 to
// 9 of its points.
//
// A new set takes the connectivity and the sections: the elements must come
// in order, the labels follow the import's label rule and must be nodes of
// the model, the section numbers map through the file's section table to a
// section that QUAD4 element cards could name. A set overwritten
// (gvar_db::overw) keeps its connectivity and sections and takes the
// points' rows only.
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

void impo03(int nelem, imat& lnods, ivec& matno, rmat& strsg, int ngaus) {
  const int unit = gvar_db::fimpo, ng = ngaus * ngaus;
  int osec = 0, opos = 0;
  bool first = true;
  for (int e = 1; e <= nelem; ++e) {
    fio::record_in r = import_record(unit, "IMPO03");
    if (r.length() != 24) runen3("IMPO03: AN ELEMENT RECORD OF THE EXPORT FILE IS NOT ONE OF A QUAD4 SET");
    if (!gvar_db::overw) {
      const int k = r.i4();
      const int s = r.i4();
      if (k != e) runen3(" elements in imported set not ordered");
      for (int i = 1; i <= 4; ++i) {
        const int label = import_label(r.i4());
        lnods(i, e) = chnode_quiet(label);
        if (lnods(i, e) == 0)
          runen3("IMPO03: NODE LABEL " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(e) +
                 " IS NOT A NODE OF THE MODEL");
      }
      if (first || s != osec) {
        // the model's section, then the checks of an element card naming it
        opos = elmda3_section(import_section(s, opos, "IMPO03").secno);
        osec = s;
        first = false;
      }
      matno(e) = opos;
    }
    if (!gvar_db::inter) continue;
    for (int g = 1; g <= ng; ++g) {
      fio::record_in v = import_record(unit, "IMPO03");
      if (v.length() != 40) runen3("IMPO03: A GAUSS-POINT RECORD OF THE EXPORT FILE IS NOT ONE OF A QUAD4 SET");
      v.reals(strsg.ptr(5, (e - 1) * ng + g), 5);
    }
  }
}

}  // namespace vosk::ele03_db
