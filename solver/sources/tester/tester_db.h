// The regression-test file: its switch (command word TEST).
#pragma once

namespace vosk::tester_db {

inline bool testerstatus = false;  // the test file is wanted

void settesterstatus(bool valor);
bool gettesterstatus();

void reset();

}  // namespace vosk::tester_db
