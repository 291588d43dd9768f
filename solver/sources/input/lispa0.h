// The state of the current card of the data file, shared by every reader.
// Words and numbers share one sequence of at most 60 positions: a keyword's
// value sits at the keyword's own position; a quoted label k is marked by the
// number -k in the number slot of the last word read (the next free position
// when that slot already holds a number), and the numbers that follow it come
// after it.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk::lispa0 {

inline constexpr int maxpos = 60;    // positions of a card
inline constexpr int maxnames = 7;   // quoted labels of a card
inline constexpr int cardlen = 88;   // columns of a line that are read
inline constexpr int wordlen = 128;  // significant characters of a word or label

inline std::string card;                                   // last line read (significant part, <= 88)
inline farray<std::string, 1> words = farray<std::string, 1>(maxpos);  // upper-cased, '_' removed
inline rvec param = rvec(maxpos);                          // number at each position
inline farray<std::string, 1> names = farray<std::string, 1>(maxnames);
inline int nnwor = 0;  // words read on the card
inline int nnpar = 0;  // numbers read on the card
inline int nwopa = 0;  // positions in use
inline int ludat = 4;  // data file
inline int lures = 3;  // listing file
inline int uf = 62;    // report file

void reset();  // back to the start state (tests)

}  // namespace vosk::lispa0
