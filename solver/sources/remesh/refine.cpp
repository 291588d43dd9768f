// The refinement of the sets whose refine request is set. Their triangles
// are marked when the request is made; dividing them and building the new
// nodes and elements are not part of this program: a request stops the run
// naming the first set that asked, instead of letting the strategy go on
// with the old mesh as if it had been refined.
#include "remesh/refine.h"

#include <string>

#include "input/runend.h"
#include "remesh/meshmo_db.h"

namespace vosk {

void refine(std::string_view number) {
  using namespace meshmo_db;
  for (int i = 1; i <= f_nrfset; ++i)
    if (f_meshmo(i))
      runen3("REFINE: REFINEMENT NUMBER " + std::string(number) + " OF SET " + f_refset(i) +
             " IS DUE, BUT THIS PROGRAM DOES NOT DO IT");
}

}  // namespace vosk
