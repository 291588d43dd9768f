// The pieces of the critical time increment of a BST set (task INCDLT,
// ele12_db::stif12, declared in ele12_db.h): the element constitutive
// matrices.
#pragma once

#include "auxil/farray.h"
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

// d(6, 6): membrane block h Q' and bending block h^3/12 Q' of the
// plane-stress coefficients q = (Q11, Q12, Q22, Q33) turned by angle.
void dmat12p(rmat& d, const double* q, double h, double angle);

// d(6, 6): membrane block h Dm and bending block h^3 Db of a laminate whose
// matrices dm(3, 3) and db(3, 3) are turned by angle first.
void dmat12c(rmat& d, const rmat& dm, const rmat& db, double h, double angle);

}  // namespace vosk::ele12_db
