// The fixed part of the contact-4 post-processing output (task "WRTSUR"):
// the headers of the history files and the printable surfaces appended to
// the contact-surface file ".f18" (unit 18). Node numbers are internal
// numbers, surface names 128 characters in unit 18.
#include "cont4/cont4_db.h"
#include "mainp/contact_headers.h"

namespace vosk {

void cont4_db::prsur4(int flag) {
  contact_headers::write_headers(flag, headp.get(), npair, shead.get(), wear, surfaceat,
                                 {.labels18 = false, .name18 = 128});
}

}  // namespace vosk
