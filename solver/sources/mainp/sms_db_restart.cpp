// The restart section of selective mass scaling: empty while its input block
// cannot be read (read_sms_inf stops on it), so no fibre ever exists.
#include "mainp/sms_db.h"

namespace vosk::sms_db {

void dump_sms_data() {}
void rest_sms_data(int) {}

}  // namespace vosk::sms_db
