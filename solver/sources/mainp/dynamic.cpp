// Without element sets the strategy reaches its end time at once. Its end is
// recorded as every stage end is: the "DUMPIN" event and a restart dump.
#include "mainp/dynamic.h"

#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/wrtrpt.h"

namespace vosk {

void dynamic(std::string& actio, int& ircon, int, int, int&, int, bool& actmsh, bool& endmsh) {
  actmsh = false;
  endmsh = false;
  ctrl_db::ttime = ctrl_db::endtm;
  wrtrpt("DUMPIN");
  dumpin(ircon, true, actmsh, endmsh);
  actio = "NSTRA0";
}

}  // namespace vosk
