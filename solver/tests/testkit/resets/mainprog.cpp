// Main program and start-up.
#include "testkit/testkit.h"

#include "mainp/brontal.h"
#include "mainp/byebye.h"
#include "mainp/export_db.h"
#include "mainp/screen.h"
#include "tester/tester_db.h"
#include "varlo/varlo.h"

namespace {

using namespace vosk;
// Module resets stand beside two free functions, reset_screen and reset_timerst; all are passed by
// address.
const testkit::reset_entry mainprog_resets{&brontal::reset, &export_db::reset, &varlo::reset, &tester_db::reset, &reset_screen, &reset_timerst};

}  // namespace
