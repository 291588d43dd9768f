// The remeshing of the sets whose remesh request is set. Building the new
// mesh and moving the state onto it are not part of this program: a request
// stops the run naming the first set that asked, instead of letting the
// strategy go on with the old mesh as if it had been remeshed.
#include "remesh/remesh.h"

#include <string>

#include "input/runend.h"
#include "remesh/meshmo_db.h"

namespace vosk {

void remesh(std::string_view number) {
  using namespace meshmo_db;
  for (int i = 1; i <= r_nrfset; ++i)
    if (r_meshmo(i))
      runen3("REMESH: REMESHING NUMBER " + std::string(number) + " OF SET " + r_refset(i) +
             " IS DUE, BUT THIS PROGRAM DOES NOT DO IT");
}

}  // namespace vosk
