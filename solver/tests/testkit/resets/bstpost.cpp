// The node list of one element set.
#include "testkit/testkit.h"

#include "remesh/meshmo_db.h"

namespace {

using namespace vosk;

void reset_nodset() {
  meshmo_db::nodset = ivec();
  meshmo_db::numpo = 0;
}

const testkit::reset_entry bstpost_resets{&reset_nodset};

}  // namespace
