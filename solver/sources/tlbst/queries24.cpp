// Queries of a TLBST set by the rest of the program: its node list, its
// surface segments, the sections it uses, and the relabelling of its
// connectivities after a renumbering of the nodes (as for LBST).
#include "lbst/rf_set_tasks.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void nods24(int nelem, const ele24* heade, const ivec& label) { rf_vertex_labels(nelem, heade, label); }

// A triangle is handed over as a quadrilateral whose fourth node repeats
// the third; the surface's thickness is left as it is.
void surf24(const ele24* heade, int nelem) { rf_surface(heade, nelem); }

void secd24(const ele24* heade, int nelem, ivec& secs) { rf_sections(heade, nelem, secs); }

void updl24(ele24_set& elset, const ivec& oldlb) { rf_relabel(elset, oldlb); }

}  // namespace vosk::ele24_db
