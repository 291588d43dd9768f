// The auto-closing section of the restart file and the information report.
//
// Section: (isactiveclosing L4); when it is on, (version I4 = 3), (number
// of grouped lists I4) and per list its names (30 characters each, one
// record), (ncomp I4) and (isempty L4). Groups, targets, times and distances
// are rebuilt when the next strategy launches the closing.
#include <filesystem>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::mautoclosing {

namespace {

// The writer stores this number right after the active flag and the reader accepts only an equal
// one. A change to the records below therefore needs a new number, or an older file would be read
// with the wrong layout.
constexpr int restart_version = 3;
constexpr int restart_run_log = 55;
// Writer and reader must share this width, because the reader gets the number of names by dividing
// the record length by it.
constexpr int restart_namewidth = 30;
constexpr const char* restart_who = "RESTARTREAD_AUTOCLOSING";

// Must not return: the checks that call it go straight on to use the value they tested.
[[noreturn]] void restart_damaged(std::string_view what) {
  runen3(std::string(restart_who) + ": THE RESTART FILE IS DAMAGED: " + std::string(what));
}

}  // namespace

// Writes three records even for an empty list, whose name record then has length zero, so that the
// reader stays in step. The record buffer is reused and has to be cleared before each new value.
void listofsurfaces_::write(int unit) const {
  fio::record r;
  for (const std::string& n : list) r.text(n, restart_namewidth);
  wrec(unit, r);
  r.clear();
  wrec(unit, r.i4(ncomp));
  r.clear();
  wrec(unit, r.l4(isempty));
}

// The names are counted from the record length and checked against the stored count: 60 characters
// give 2 names, and a stored count of 3 stops the run. A length of 70 stops it earlier, since 70
// is no multiple of 30.
void listofsurfaces_::read(int unit) {
  fio::record_in r = rrec(unit, restart_who);
  if (r.length() % restart_namewidth != 0) restart_damaged("A LIST OF SURFACE NAMES IS NOT MADE OF 30-CHARACTER NAMES");
  std::vector<std::string> names;
  for (std::size_t k = 0; k < r.length() / restart_namewidth; ++k) names.push_back(r.text(restart_namewidth));
  r = rrec(unit, restart_who);
  const int n = r.i4();
  if (n != int(names.size())) restart_damaged("THE NAME COUNT OF A LIST OF SURFACES DOES NOT MATCH ITS NAMES");
  r = rrec(unit, restart_who);
  // The names and count are replaced only after the count has matched and the third record has
  // been fetched.
  list = std::move(names);
  ncomp = n;
  isempty = r.l4();
}

void autoclosing_::restartwrite(int unit) const {
  fio::record r;
  // The flag is written even when the closing is off, because the reader needs it to know whether
  // more records follow.
  wrec(unit, r.l4(isactiveclosing));
  if (!isactiveclosing) return;
  r.clear();
  wrec(unit, r.i4(restart_version));
  // An array that was never allocated is written as a count of zero, with no list records after
  // it.
  const int n = previousstepgroupedsurfaces.allocated() ? int(previousstepgroupedsurfaces.size()) : 0;
  r.clear();
  wrec(unit, r.i4(n));
  for (int i = 1; i <= n; ++i) previousstepgroupedsurfaces(i).write(unit);
}

void autoclosing_::restartread(int unit) {
  isactiveclosing = rrec(unit, restart_who).l4();
  // An inactive closing wrote nothing after its flag, so reading on would consume records of
  // whatever follows.
  if (!isactiveclosing) return;
  if (rrec(unit, restart_who).i4() != restart_version) {
    for (const char* l : {"", "    ERROR: RESTART OF AUTOCLOSING DOES NOT MATCH SOLVER VERSION.", " ",
                          "    PROGRAM STOPPED", " ", "    PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION.",
                          ""}) {
      // Each line goes to the screen before the run log, so it has been shown even if the log
      // write fails and stops the run there.
      fio::screen(l);
      if (fio::write_line(restart_run_log, l) != 0) runen2("");
    }
    // The report's stop record names the reason in place of the stage.
    const std::string reason = "RESTART OF AUTOCLOSING DOES NOT MATCH SOLVER VERSION";
    ctrl_db::text = reason;
    runen3(reason);
  }
  const int n = rrec(unit, restart_who).i4();
  if (n < 0) restart_damaged("A NEGATIVE NUMBER OF GROUPED LISTS");
  if (n == 0) return;
  // The lists are read one by one (each is three records): a count that the
  // file does not bear out ends in a reading stop, not in a large array.
  std::vector<listofsurfaces_> lists;
  for (int i = 1; i <= n; ++i) {
    lists.emplace_back();
    lists.back().read(unit);
  }
  // The earlier lists are dropped only once all n new ones have been read. The array counts from 1
  // and the vector from 0, so list 1 comes from lists[0].
  previousstepgroupedsurfaces.deallocate();
  previousstepgroupedsurfaces.allocate(n);
  for (int i = 1; i <= n; ++i) previousstepgroupedsurfaces(i) = std::move(lists[std::size_t(i - 1)]);
}

// Opens the report for appending, so repeated calls add reports to the same file. Without a path
// the file name is relative to the working directory.
void autoclosing_::printinformation(std::optional<std::string_view> path) const {
  namespace fs = std::filesystem;
  const fs::path file = path ? fs::path(cont4_db::trimmed_both(*path)) / "autoClosingInformation.txt"
                             : fs::path("autoClosingInformation.txt");
  const int u = fio::free_unit();
  if (fio::open(u, file.string(), {fio::form::formatted, fio::status::unknown, fio::position::append, fio::action::write}) !=
      0)
    runen2("PRINTINFORMATION: THE FILE " + file.string() + " CANNOT BE OPENED: " + fio::last_error());
  const auto line = [u](const std::string& s) { wline(u, s); };
  const auto name = [](const std::string& s) { return cont4_db::trimmed_both(s); };

  line("");
  line(fmt::ld("AutoClosing information file"));
  line(fmt::ld("----------------------------"));
  line("");
  line(fmt::ld("Start time: ", starttime));
  line(fmt::ld("End time: ", endtime));

  line(fmt::ld("Moving surfaces:"));
  line(fmt::ld("    Number of moving surfaces: ", numberofmovingsurfaces));
  // The loop is also bounded by the array size: a count of 3 with 2 groups allocated lists 2.
  for (int i = 1; i <= numberofmovingsurfaces && i <= movingsurfaces.size(); ++i) {
    // The space after \xBA ends the hex escape; a hex digit there would be taken as part of it.
    line(fmt::ld("    Moving surface n\xBA ", i, " has surfaces list: "));
    for (const std::string& m : movingsurfaces(i).list) line(fmt::ld("        ", name(m)));
  }

  line(fmt::ld("Target surfaces:"));
  line(fmt::ld("    Number of targete surfaces: ", numberoftargetsurfaces));
  if (numberoftargetsurfaces > 0) {
    line(fmt::ld("    Target surfaces list: "));
    for (const std::string& t : targetsurfaces.list) line(fmt::ld("        ", name(t)));
  }

  line(fmt::ld("Grouped surfaces from previous autoClosing cycles:"));
  if (previousstepgroupedsurfaces.allocated()) {
    for (const listofsurfaces_& g : previousstepgroupedsurfaces) {
      // An allocated entry can still hold no names, which is reported separately from the
      // unallocated array below.
      if (g.list.empty()) line(fmt::ld("    NONE"));
      for (const std::string& m : g.list) line(fmt::ld("    ", name(m)));
    }
  } else {
    line(fmt::ld("    NONE"));
  }

  line(fmt::ld("Surface properties of the target surfaces:"));
  if (targetproperties.allocated()) {
    for (int k = 1; k <= targetproperties.size(); ++k) {
      // Properties and names are matched by position. With 3 properties and 2 target names, the
      // third property is printed with an empty name.
      const std::string t = k <= int(targetsurfaces.list.size()) ? name(targetsurfaces.list[std::size_t(k - 1)]) : "";
      line(fmt::ld("    ", t, name(targetproperties(k))));
    }
  } else {
    line(fmt::ld("    NONE"));
  }

  line(fmt::ld("Distance moved by movingSurfaces: MovingSurfaces are represented only by the first surface of the "
               "iMovingSurface list. This surface is in fact, the surface with the original associated movement."));
  bool any = false;
  // Three bounds apply because the count and the two arrays are separate members that may differ
  // in size; the shortest decides.
  for (int i = 1; i <= numberofmovingsurfaces && i <= movingsurfaces.size() && i <= distancemovedtotal.size(); ++i) {
    const std::string first = movingsurfaces(i).list.empty() ? "" : name(movingsurfaces(i).list.front());
    line(fmt::ld("    ", first, distancemovedtotal(i)));
    any = true;
  }
  // Tested after the loop, so NONE also appears when there are groups but no distances.
  if (!any) line(fmt::ld("    NONE"));

  line(fmt::ld("Operation name: ", name(operationname)));
  line(fmt::ld("Exit criteria : ", name(exitcriteria)));
  line(fmt::ld("Approx. type  : ", name(approximationtype)));
  line(fmt::ld(isactiveclosing ? "Autoclosing is activated" : "Autoclosing is deactivated"));
  line(fmt::ld(activateoutputs ? "Outdyn outputs activated" : "Outdyn outputs deactivated"));
  if (endautoclosing) line(fmt::ld("---------------- END OF AUTOCLOSING ---------------- "));
  line("");
  if (fio::close(u) != 0) runen2("");
}

}  // namespace vosk::mautoclosing
