#include "mainp/sms_db.h"

namespace vosk::sms_db {

void updlon_sms() {}

}  // namespace vosk::sms_db
