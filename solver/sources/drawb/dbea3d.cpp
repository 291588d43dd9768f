// The drawbead task dispatcher.
#include "drawb/dbea3d.h"

#include <string>

#include "drawb/db3_db.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk {

namespace {

// The pairs that the input counts from and the stage start skips: none, so
// that every block counts the whole list and every stage start locates
// every pair.
constexpr int db3_ndold = 0;

constexpr int db3_run_log = 55;

}  // namespace

void dbea3d(ctask itask, double* /*dtime*/, double* ttime, double* /*toutd*/, int flag, std::string* /*sname*/) {
  using namespace db3_db;
  const double t = ttime ? *ttime : ctrl_db::ttime;
  switch (itask) {
    case ctask::NEW:
    case ctask::NSTRA0:
    case ctask::NSTRA1:
    case ctask::NSTRA2:
      db3inp(db3_ndold);
      break;
    case ctask::INITIA:
      db3ini(db3_ndold);
      break;
    case ctask::FORCES:
      db3for();
      break;
    case ctask::DUMPIN:
      db3dmp(itask);
      break;
    case ctask::RESTAR:
      ndbea = ctrl_db::nconp(4);
      db3res(itask);
      break;
    case ctask::UPDLON:
      db3udl();
      ctrl_db::nconp(4) = ndbea;
      break;
    case ctask::UPDSEG:
    case ctask::CUTMUL: {
      const std::string w = std::string("WARNING: DRAWBEAD_db not yet updated by task: ") +
                            (itask == ctask::UPDSEG ? "UPDSEG" : "CUTMUL");
      fio::screen(w);
      wline(db3_run_log, w);
      break;
    }
    case ctask::WRTSUR:
      prdbln(flag);
      break;
    case ctask::OUTDY1:
      if (numtdf >= 1) db3hst(t);
      break;
    case ctask::OUTDY2:
      db3daz(t);
      break;
    default:
      break;
  }
}

}  // namespace vosk
