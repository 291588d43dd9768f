// The TR2D and TTR2D element sets.
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "ttr2d/ele19_db.h"

namespace {

void tr2d_reset() {
  vosk::ele20_db::head.reset();
  vosk::ele20_db::tail = nullptr;
  vosk::ele19_db::head.reset();
  vosk::ele19_db::tail = nullptr;
}

const vosk::testkit::reset_entry tr2d_resets{&tr2d_reset};

}  // namespace
