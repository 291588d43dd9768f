// The aspect-ratio rule of solid-shell SOLAG sets.
#include <algorithm>
#include <string>

#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// An element is thick when its longer in-plane edge from node 1 (to node 2
// or node 4) is shorter than sqrt(17), about 4.12, times its edge across the
// thickness (node 1 to node 5): 17 c > max(a, b, c) with the squared
// lengths a, b, c. With more than 30 % of the set's elements thick (nelem
// counts the inactive ones, which are never thick) the set drops the
// solid-shell form and its elements the solid-shell arrays.
void autodisableshelloption18(ele18_set& elset) {
  const rmat& x = npo_db::coord;
  int thick = 0;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    if (!e->active) continue;
    const int n1 = e->lnods(1), n2 = e->lnods(2), n4 = e->lnods(4), n5 = e->lnods(5);
    double a = 0.0, b = 0.0, c = 0.0;
    for (int j = 1; j <= 3; ++j) {
      const double u = x(j, n2) - x(j, n1), v = x(j, n4) - x(j, n1), w = x(j, n5) - x(j, n1);
      a += u * u;
      b += v * v;
      c += w * w;
    }
    if (17.0 * c > std::max({a, b, c})) ++thick;
  }
  const std::string blanks(9, ' ');
  if (10 * thick > 3 * elset.nelem) {
    elset.shell = false;
    elset.locax = 0;
    // Every element, active or not: a set without the solid-shell form
    // carries none of its arrays.
    for (ele18* e = elset.head.get(); e; e = e->next.get()) {
      e->nfdas.deallocate();
      e->jacin.deallocate();
    }
    wline(lispa0::lures, blanks + "Info: SOLID SHELL option has been DISABLED.");
    wline(lispa0::lures, blanks + "(More than 30% of elements with aspect ratio LOWER than 4.)");
  } else {
    wline(lispa0::lures, blanks + "Info: SOLID SHELL option has been KEPT.");
    wline(lispa0::lures, blanks + "(More than 70% of elements with aspect ratio HIGHER than 4.)");
  }
}

}  // namespace vosk::ele18_db
