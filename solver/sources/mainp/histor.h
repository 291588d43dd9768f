// The HISTORY block of a strategy: the nodes of the history files.
#pragma once

namespace vosk {

void histor();

}  // namespace vosk
