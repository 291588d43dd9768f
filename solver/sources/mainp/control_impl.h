// Springback and eigenvalue strategies: the data of the outside implicit
// solver, or its results read back. spfile is set when the run must end so
// that the outside solver can run.
#pragma once

namespace vosk {

void control_impl(int& istop, int ecdis, int& ircon, bool& spfile);

}  // namespace vosk
