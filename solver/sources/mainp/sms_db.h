// Selective mass scaling.
#pragma once

namespace vosk::sms_db {

inline bool selective_mass_scaling = false;  // selective mass scaling is in use

// Translates the node numbers stored by selective mass scaling after a
// renumbering (npo_db::oldlb and chnode). Nothing is stored yet.
void updlon_sms();

}  // namespace vosk::sms_db
