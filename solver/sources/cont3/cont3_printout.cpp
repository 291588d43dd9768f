// The fixed part of the contact-3 post-processing output (task "WRTSUR")
// and the surface of a node for the result files' node names. Unit 18
// carries node labels, units 44 and 45 internal node numbers.
#include <algorithm>

#include "cont3/cont3_db.h"
#include "mainp/contact_headers.h"

namespace vosk::cont3_db {

void prsur3(int flag) {
  contact_headers::write_headers(flag, headp.get(), npair, shead.get(), wear, surface_at,
                                 {.labels18 = true, .name18 = 30});
}

void srch_nod_in_srf3(int n, std::string& name, bool& found) {
  name.clear();
  found = false;
  for (const surf3_db* s = shead.get(); s; s = s->next.get()) {
    // A node list, when the surface keeps one, is the whole answer.
    bool holds = false;
    if (s->lcnod.allocated()) {
      holds = std::find(s->lcnod.begin(), s->lcnod.begin() + s->ncnod, n) != s->lcnod.begin() + s->ncnod;
    } else if (s->lcseg.allocated()) {
      const int* end = s->lcseg.begin() + 3LL * s->nsegm;
      holds = std::find(s->lcseg.begin(), end, n) != end;
    }
    if (holds) {
      found = true;
      name = s->sname.substr(0, std::min<std::size_t>(s->sname.size(), 30));
      return;
    }
  }
}

}  // namespace vosk::cont3_db
