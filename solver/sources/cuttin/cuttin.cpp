// The trimming strategy: the sheet mesh is cut along a line instead of being
// integrated in time. The stage reads the cutting data and cuts (cut2d in two
// dimensions, cut3d in three), numbers the equations of the trimmed model
// again and, in a normal run, computes its internal forces, writes its
// results and a restart dump of the end of the stage. No time passes: the
// model time and increment are those the previous strategy left.
#include "cuttin/cuttin.h"

#include <string>

#include "cuttin/cut3d.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/elemnt.h"
#include "mainp/eqnums.h"
#include "mainp/gvar_db.h"
#include "mainp/outdyn.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"

namespace vosk {

namespace {

constexpr int cuttin_run_log = 55;

void cuttin_screen_log(const std::string& line) {
  fio::screen(line);
  wline(cuttin_run_log, line);
}

}  // namespace

void cuttin(std::string& actio, int ecdis, int& ircon, int& istop, bool& actmsh, bool& endmsh) {
  const bool chk = gvar_db::actchk;
  const std::string stage = inttoch(ctrl_db::nstra, 0);
  const std::string title = pad(ctrl_db::text, 99);
  const std::string b5(5, ' ');

  timing(12, 1);
  wrtrpt("STRSTR", wrtrpt_args{.text = ctrl_db::text, .blflg = chk});
  cuttin_screen_log("");
  cuttin_screen_log(b5 + "***  BEGIN STAGE " + stage + ": " + title);
  cuttin_screen_log("");
  wrtst2_oif::update_st2(0, stage, ctrl_db::text);
  for (const std::string& l : {std::string("    --- C U T T I N G   O F  T H E  B L A N K ---"), std::string(),
                               std::string()}) {
    fio::screen(l);
    wline(lispa0::lures, l);
  }

  std::string sname;
  if (ctrl_db::ndime == 2)
    cut2d(actio, outp_db::iwrit, sname);
  else
    cut3d(actio, outp_db::iwrit, sname);
  endstr();

  timing(6, 1);
  eqnums(actio);
  timing(6, 2);

  if (!chk) {
    elemnt(etask::RESVPL, {.deltc = &ctrl_db::dtime, .ttime = &ctrl_db::ttime, .istop = &istop});
    timing(15, 1);
    wrtpos(0);
    outdyn(false, true, ecdis, istop, true);
    wrtrpt("DUMPIN");
    dumpin(ircon, true, false, false);
    timing(15, 2);
  } else {
    actmsh = false;
    endmsh = false;
  }

  timing(12, 2);
  wrtrpt("ENDSTR", wrtrpt_args{.blflg = chk});
  cuttin_screen_log(b5 + "***  END OF STAGE " + stage + ": " + title);
  cuttin_screen_log("");
  wrtst2_oif::update_st2(1, stage, ctrl_db::text);
}

}  // namespace vosk
