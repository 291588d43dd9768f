// Without element sets the strategy reaches its end at once; its end is
// recorded with a restart dump, and the pseudo-static switch is cleared with
// the stage.
#include "mainp/pstatic.h"

#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/gvar_db.h"
#include "mainp/wrtrpt.h"

namespace vosk {

void pstatic(int& ircon, int, int&, std::string& actio, int) {
  ctrl_db::ttime = ctrl_db::endtm;
  wrtrpt("DUMPIN");
  dumpin(ircon, true, false, false);
  gvar_db::static_ = false;
  actio = "NSTRA0";
}

}  // namespace vosk
