// Card numbers as integers: a label or a code read from the numbers of the
// current card (lispa0::param) is the integer part of a real.
#pragma once

#include <string_view>

namespace vosk::c_input {

// v truncated toward zero; a value that no integer holds stops the run
// through runend with "<who>: NUMBER TOO LARGE FOR AN INTEGER" instead of
// wrapping.
int card_integer(double v, std::string_view who);

}  // namespace vosk::c_input
