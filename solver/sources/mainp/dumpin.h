// Writing a restart dump. ircon counts the dumps of the run; endst marks a
// dump at the end of a strategy; actmsh and endmsh are the pending mesh
// modifications recorded with it.
#pragma once

namespace vosk {

void dumpin(int& ircon, bool endst, bool actmsh, bool endmsh);

}  // namespace vosk
