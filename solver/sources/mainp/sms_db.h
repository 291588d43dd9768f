// Selective mass scaling.
#pragma once

#include <string>

namespace vosk::sms_db {

inline bool selective_mass_scaling = false;  // selective mass scaling is in use

// Translates the node numbers stored by selective mass scaling after a
// renumbering (npo_db::oldlb and chnode). Nothing is stored yet.
void updlon_sms();

// Reads the optional selective mass scaling block of a strategy (key
// "SMSINF"); hands the card back to the next reader when it is absent.
void read_sms_inf(const std::string& actio, int iwrit);

}  // namespace vosk::sms_db
