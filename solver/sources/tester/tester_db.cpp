#include "tester/tester_db.h"

namespace vosk::tester_db {

void settesterstatus(bool valor) { testerstatus = valor; }
bool gettesterstatus() { return testerstatus; }
void reset() { testerstatus = false; }

}  // namespace vosk::tester_db
