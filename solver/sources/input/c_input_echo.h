// The echo line of a real value of a card in the listing, as getrea writes
// it, for a reader that echoes the value it uses when it differs from the
// value read (a default put in place of an unusable one).
#pragma once

#include <string_view>

namespace vosk::c_input {

// Writes the echo line of keyword fword with value v and the description
// texts (the form of getrea's texts) to the listing.
void echo_rea(std::string_view fword, double v, std::string_view texts);

}  // namespace vosk::c_input
