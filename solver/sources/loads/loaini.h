// The load vectors of a strategy: the nodal load vectors of every load set
// and their equation vectors (the columns of npo_db::force), with the scale
// and time curve of each set.
#pragma once

namespace vosk {

void loaini();

}  // namespace vosk
