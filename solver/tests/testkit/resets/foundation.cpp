// Card reader, file units, control values, report and status files.
#include "testkit/testkit.h"

#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/outp_db.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "remesh/meshmo_db.h"
#include "remesh/spr_constants.h"

namespace {

using namespace vosk;
// c_input gives two functions to this entry, reset and reset_files. meshmo_db::reset stands here
// for the whole module, while resets/bstpost.cpp has its own function that clears only nodset and
// numpo.
const testkit::reset_entry foundation_resets{&lispa0::reset, &c_input::reset, &name_db::reset, &ctrl_db::reset, &gvar_db::reset, &outp_db::reset, &c_input::reset_files, &meshmo_db::reset, &spr_constants::reset, &mautorefinement::reset, &reset_wrtrpt, &wrtst2_oif::reset};

}  // namespace
