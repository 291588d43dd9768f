// Model database: nodes, sets, masses, surfaces, lines.
#include "testkit/testkit.h"

#include "mainp/cms_db.h"
#include "mainp/det2.h"
#include "mainp/esets_db.h"
#include "mainp/line_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/surf_db.h"

namespace {

using namespace vosk;
// The last of the eight, det2_reset, is a free function and not a member of a module namespace,
// hence its different form.
const testkit::reset_entry model_resets{&npo_db::reset, &esets_db::reset, &nsets_db::reset, &nrem_db::reset, &cms_db::reset, &surf_db::reset, &line_db::reset, &det2_reset};

}  // namespace
