// Selective mass scaling is not part of this program yet: without its block
// the card goes back to the next reader; a block stops the run with a clear
// message.
#include "mainp/sms_db.h"

#include "input/c_input.h"
#include "input/runend.h"

namespace vosk::sms_db {

void updlon_sms() {}

void read_sms_inf(const std::string&, int) {
  c_input::listen("INPDAT");
  if (!c_input::exists("SMSINF")) {
    c_input::backs = true;
    return;
  }
  runend("READ_SMS_INF: SELECTIVE MASS SCALING IS NOT AVAILABLE");
}

}  // namespace vosk::sms_db
