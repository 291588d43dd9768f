#include "tester/tester_db.h"

namespace vosk::tester_db {

void settesterstatus(bool valor) { testerstatus = valor; }
bool gettesterstatus() { return testerstatus; }
int gettesterwriteunit() { return testerwriteunit; }
void gentesterfile() {}
void reset() {
  testerstatus = false;
  testerwriteunit = 2033;
}

}  // namespace vosk::tester_db
