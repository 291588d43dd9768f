// The contact block of a strategy: CONTACT, then per contact definition an
// optional NCONT card and the algorithm's own cards, up to END_CONTACT.
#include "mainp/conini.h"

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

void conini(std::string& actio) {
  c_input::listen("CONINI");
  if (c_input::exists("CONTAC")) {
    wline(lispa0::lures, "  C O N T A C T   P A R A M E T E R S ");
    for (;;) {
      c_input::listen("CONINI");
      if (c_input::exists("ENDCON")) break;
      int code = 0;
      if (c_input::exists("NCONT")) {
        // NCONT 4 and 5 both name contact 4 (code 5): code 4, the drawbeads,
        // is chosen by the DRAWBE card only.
        code = c_input::getint("NCONT", ctrl_db::ndime, " Contact Type  ....................");
        if (code > 5 || code < 0) runend("INPDAT:NCONT MUST BE 1-5");
        if (code == 4) code = 5;
      } else {
        // The card belongs to the algorithm: it reads it itself.
        code = c_input::exists("DRAWBE") ? 4 : ctrl_db::ndime;
        c_input::backs = true;
      }
      int maxve = ctrl_db::memo;
      const long long before = c_input::cardsread;
      coninp(actio, code, outp_db::iwrit, {.maxve = &maxve});
      // An algorithm that hands back the card it was given without reading
      // on does not know it: asking it again would never end.
      if (c_input::backs && c_input::cardsread == before) runend("CONINI: CARD NOT RECOGNISED IN CONTACT BLOCK");
      ctrl_db::cactive(code) = true;
    }
  } else {
    c_input::backs = true;
    if (ctrl_db::numct == 0) {
      // No contact: the contact forces are one unused entry, and a history
      // of contact forces has nothing to record.
      if (!npo_db::fcont.allocated()) npo_db::fcont = rmat(1, 1);
      if (outp_db::nreqc > 0) {
        outp_db::nreqc = 0;
        outp_db::nprqc = ivec(1);
      }
    }
  }
  contact_codes();
}

}  // namespace vosk
