/*
 * Tests a set's element positions and its node-to-element table without changing them, and stops
 * the run at the first mismatch. The table test compares listed positions with nelem but does not
 * look into pelems. Callers that follow the table to elements, such as reflength18, therefore run
 * checkpositions18 first.
 */
#include "solag/records18.h"

#include <cstdlib>
#include <string>

#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::ele18_db {

namespace {

[[noreturn]] void records_stale(const ele18_set& s, std::string_view who, std::string_view what) {
  runen3(std::string(who) + ": " + std::string(what) + " OF SET " + setname18(s) + " ARE NOT CURRENT");
}

int records_npoin() { return int(npo_db::coora.allocated() ? npo_db::coora.size(2) : 0); }

}  // namespace

std::string setname18(const ele18_set& s) { return cont4_db::trimmed_both(s.sname); }

void checkpositions18(const ele18_set& s, std::string_view who) {
  if (s.nelem > 0 && (!s.pelems.allocated() || s.pelems.size() < s.nelem))
    records_stale(s, who, "THE ELEMENT POSITIONS");
  const int npoin = records_npoin();
  const auto fault = [&](const ele18& e, std::string_view what) {
    runen3(std::string(who) + ": ELEMENT " + std::to_string(e.numel) + " OF SET " + setname18(s) + " " +
           std::string(what));
  };
  for (int p = 1; p <= s.nelem; ++p) {
    const ele18* e = s.pelems(p).p;
    if (!e) records_stale(s, who, "THE ELEMENT POSITIONS");
    // Split elements keep their old neighbour entries, so only active ones are held to the rules
    // below.
    if (!e->active) continue;
    for (int i = 1; i <= 8; ++i)
      if (e->lnods(i) < 1 || e->lnods(i) > npoin) fault(*e, "HAS A NODE OUTSIDE THE MODEL");
    for (int f = 1; f <= 6; ++f) {
      // The sign only tells that the far side is finer; the magnitude is the position, so -7 means
      // position 7.
      const int q = std::abs(e->neighbors(1, f));
      if (q == 0) continue;
      if (q > s.nelem || !s.pelems(q).p || e->neighbors(2, f) < 1 || e->neighbors(2, f) > 6)
        fault(*e, "HAS A NEIGHBOUR OUTSIDE THE SET");
    }
  }
}

void checknodetable18(const ele18_set& s, std::string_view who) {
  if (s.ic_nrow <= 0) return;
  const imat& ic = s.ic_inverseconnectivity;
  const imat& pos = s.ic_positionnodeinelement;
  // Rows 1 and 2 hold the use mark and the element count, so 10 rows leave room for 8 elements per
  // node. The -1 ends the next test before an unallocated table is measured.
  const int m = ic.allocated() ? int(ic.size(1)) - 2 : -1;
  if (m < 0 || ic.size(2) < s.ic_nrow || !pos.allocated() || pos.size(1) < m || pos.size(2) < s.ic_nrow ||
      s.ic_minlabel < 0 || s.ic_minlabel + s.ic_nrow > records_npoin())
    records_stale(s, who, "THE NODE-TO-ELEMENT TABLE");
  for (int k = 1; k <= s.ic_nrow; ++k) {
    if (ic(1, k) == 0) continue;
    const int n = ic(2, k);
    // The count must be bounded before it drives the loop over the rows.
    if (n < 1 || n > m) records_stale(s, who, "THE NODE-TO-ELEMENT TABLE");
    for (int i = 1; i <= n; ++i)
      if (ic(i + 2, k) < 1 || ic(i + 2, k) > s.nelem || pos(i, k) < 1 || pos(i, k) > 8)
        records_stale(s, who, "THE NODE-TO-ELEMENT TABLE");
  }
}

}  // namespace vosk::ele18_db
