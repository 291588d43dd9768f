// Control cards: tool automation switches and pseudo-static parameters.
#include "testkit/testkit.h"

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "mainp/static_db.h"
#include "outputVariables/moutputvariables.h"

namespace {

using namespace vosk;
const testkit::reset_entry controlcards_resets{&mautonormals::reset, &mautoclosing::reset, &moutputvariables::reset,
                                  &static_db::reset};

}  // namespace
