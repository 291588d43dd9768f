/*
 * Collects hanging-node records in a linked list, copies them into the table nardat and writes
 * that table in one of three text forms. A reader starts with ini_nar, appends with add_nar, sizes
 * nardat and then calls store_nar. The writers only read nardat; the file-name version picks the
 * extension, opens the file and passes the unit to the same dispatcher that serves units opened by
 * a caller.
 */
#include "mainp/nar_db.h"

#include <cstdlib>
#include <string>

#include "cont4/nuq_text.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::nar_db {

namespace {

// An unallocated table counts as 0 columns, so the writers' loops do nothing before a table
// exists.
int columns() { return nardat.allocated() ? int(nardat.size(2)) : 0; }

// Identifier of a stored label: the internal number (0 for a label that is
// gone or negated), or the label as the user numbers the nodes.
struct ids {
  bool user;
  nuq::user_labels labels;

  int operator()(int label) const {
    if (!user) return label > 0 ? chnode(label) : 0;
    return labels(label);
  }
};

}  // namespace

// Each pass detaches the second record before the first is freed, so a record is destroyed with an
// empty next and a long list cannot exhaust the stack.
nar_nod::~nar_nod() {
  while (next) next = std::move(next->next);
}

void ini_nar(std::unique_ptr<nar_nod>& head, nar_nod*& tail) {
  head.reset();
  tail = nullptr;
}

// The head owns the whole chain and tail is a plain pointer to its last record. tail must be null
// exactly when the list is empty, since it alone decides where rec is attached.
void add_nar(std::unique_ptr<nar_nod> rec, std::unique_ptr<nar_nod>& head, nar_nod*& tail) {
  rec->next.reset();
  nar_nod* p = rec.get();
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = p;
}

void add_nar(int slave, int mast01, int mast02, std::unique_ptr<nar_nod>& head, nar_nod*& tail) {
  auto rec = std::make_unique<nar_nod>();
  rec->slave = slave;
  rec->mast01 = mast01;
  rec->mast02 = mast02;
  add_nar(std::move(rec), head, tail);
}

// The caller's tail still points to a freed record afterwards, so ini_nar must run before the list
// is filled again.
void store_nar(std::unique_ptr<nar_nod>& head) {
  int n = 0;
  for (const nar_nod* p = head.get(); p; p = p->next.get()) {
    ++n;
    nardat(1, n) = p->slave;
    nardat(2, n) = p->mast01;
    nardat(3, n) = p->mast02;
  }
  head.reset();
}

void writenardatbyunittxt_nar_db_(int unit, std::string_view lab_in) {
  const std::string_view lab = trim(lab_in);
  if (lab != "TALVERON" && lab != "USER") return;
  const ids id{lab == "USER", {}};
  for (int i = 1; i <= columns(); ++i)
    wline(unit, "SLAVE = " + fmt::I(id(nardat(1, i)), 10) + " MAST01 = " + fmt::I(id(nardat(2, i)), 10) +
                    " MAST02 = " + fmt::I(id(nardat(3, i)), 10));
}

// A point a hanging node. A sliding node is written as the node it is (its
// label taken without the sliding sign); a node that is no longer in the
// mesh has no position and is left out.
void writenardatbyunitnuq_nar_db_(int unit, std::string_view lab_in) {
  const std::string_view lab = trim(lab_in);
  const bool user = lab == "USER";
  const ids id{user, {}};
  const int ndime = ctrl_db::ndime;
  const rmat& x = npo_db::coora;

  nuq::mesh_begin(unit, "nardat", nuq::points);
  for (int i = 1; i <= columns(); ++i) {
    // The sign only marks sliding, so a label of -25 is looked up as node 25.
    const int label = std::abs(nardat(1, i));
    const int n = label > 0 ? chnode(label) : 0;
    if (n < 1) continue;
    std::string line = fmt::I(user ? id(label) : n, 10);
    // The point mesh takes three coordinates per node; those beyond ndime are written as 0.
    for (int j = 1; j <= 3; ++j) line += " " + fmt::E(j <= ndime ? x(j, n) : 0.0, 15, 7);
    wline(unit, line);
  }
  nuq::mesh_elements(unit);
  {
    const bool echo = ctrl_db::echo_chnode;
    ctrl_db::echo_chnode = false;  // an unknown label was reported above
    // This loop must skip the same columns as the one above, or an element would refer to a point
    // that was not written. Elements are numbered by column, so a skipped column leaves a gap.
    for (int i = 1; i <= columns(); ++i) {
      const int label = std::abs(nardat(1, i));
      const int n = label > 0 ? chnode(label) : 0;
      if (n < 1) continue;
      wline(unit, nuq::point(i, user ? id(label) : n, 1));
    }
    ctrl_db::echo_chnode = echo;
  }
  nuq::mesh_end(unit);
}

void writenardatbyunitkarven_nar_db_(int unit, std::string_view lab_in) {
  const std::string_view lab = trim(lab_in);
  // The markers are written even for an empty table or another label mode, which gives an empty
  // block.
  wline(unit, "HANGING_NODES");
  if (lab == "TALVERON" || lab == "USER") {
    const ids id{lab == "USER", {}};
    for (int i = 1; i <= columns(); ++i)
      wline(unit, fmt::I(id(nardat(1, i)), 10) + " " + fmt::I(id(nardat(2, i)), 10) + " " +
                      fmt::I(id(nardat(3, i)), 10));
  }
  wline(unit, "END_HANGING_NODES");
}

void writenardatbyunit_nar_db_(int unit, std::string_view form_in, std::string_view lab) {
  const std::string_view form = trim(form_in);
  if (form == "NUQ")
    writenardatbyunitnuq_nar_db_(unit, lab);
  else if (form == "TXT")
    writenardatbyunittxt_nar_db_(unit, lab);
  else if (form == "KARVEN")
    writenardatbyunitkarven_nar_db_(unit, lab);
}

void writenardatbyfilename_nar_db_(std::string_view filename, std::string_view form_in, std::string_view lab) {
  const std::string_view form = trim(form_in);
  std::string_view base = trim(filename);
  while (!base.empty() && base.front() == ' ') base.remove_prefix(1);
  std::string name(base);
  if (form == "NUQ")
    name += ".msh";
  else if (form == "TXT" || form == "KARVEN")
    name += ".txt";
  else
    return;

  const int unit = nuq::open_new(name);
  writenardatbyunit_nar_db_(unit, form, lab);
  nuq::close(unit, name);
}

void reset() {
  nardat.deallocate();
  arisfi_warnings = 0;
}

}  // namespace vosk::nar_db
