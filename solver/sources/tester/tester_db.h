// The regression-test file: its switch (command word TEST), its unit, and
// the writer of the file that the step loop calls at the end of a stage.
#pragma once

namespace vosk::tester_db {

inline bool testerstatus = false;   // the test file is wanted
inline int testerwriteunit = 2033;  // unit of the test file

void settesterstatus(bool valor);
bool gettesterstatus();
int gettesterwriteunit();

// Writes the body of the test file on unit testerwriteunit, which the
// caller has opened. Its records are not written yet.
void gentesterfile();

void reset();

}  // namespace vosk::tester_db
