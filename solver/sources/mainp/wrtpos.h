// The mesh records of the post-processing files; flag 1 after a restart.
#pragma once

namespace vosk {

void wrtpos(int flag);

}  // namespace vosk
