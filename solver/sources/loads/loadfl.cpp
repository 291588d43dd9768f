// No load set carries follower loads yet (the input refuses a FOLLOWER
// block, so loa_db::ifloa stays 0) and centrifugal loads are refused at
// input, so there is nothing to add.
#include "loads/loadfl.h"

#include "input/c_input.h"
#include "input/runend.h"

namespace vosk {

void loadfl(double, int&) {}
void loadce(double, int&) {}

void rdfoll(int& numfl, int, int, std::string&, loa_db::flpar&, std::unique_ptr<loa_db::foll_seg>&,
            loa_db::foll_seg*&, std::string_view, bool&) {
  c_input::listen("RDFOLL");
  numfl = 0;
  if (!c_input::exists("FOLLOW")) {
    c_input::backs = true;
    return;
  }
  runend("RDFOLL: FOLLOWER LOADS ARE NOT AVAILABLE IN THIS VERSION");
}

}  // namespace vosk
