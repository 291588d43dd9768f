// The pair information report: the settings, state flags and cube-search
// state of a contact-4 pair, one label and value a line (list-directed),
// appended to "<prefix>contactPairInformation_<label>.txt".
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {

// The prefix is joined to the file name with no separator, so a directory has to be passed with
// its trailing one. Prefix "run1_" with label 2 gives "run1_contactPairInformation_2.txt"; with
// both arguments absent the name is "contactPairInformation_0.txt".
void pair3_db::writepairinformation(std::optional<std::string_view> fpath, std::optional<int> label) const {
  const std::string name = (fpath ? cont4_db::trimmed_both(*fpath) : std::string()) + "contactPairInformation_" +
                           std::to_string(label.value_or(0)) + ".txt";
  const int unit = fio::free_unit();
  // Append mode keeps the reports already in the file, so repeated calls with the same prefix and
  // label build up a sequence of states of the pair.
  if (fio::open(unit, name, {fio::form::formatted, fio::status::unknown, fio::position::append, fio::action::write}) !=
      0)
    runen2("Error opening the contact pair information file " + name + ": " + fio::last_error());

  const std::string dashes(63, '-');
  const auto txt = [](const std::string& s) { return pad(s, 30); };
  const auto dm = [](const geomdim::dim& d) { return std::vector<fmt::ld_item>{d[0], d[1], d[2]}; };
  // Joins a label and a run-time list of values into one item list, so that a vector prints on a
  // single line. The list is taken by value, and the insertion at its front leaves the caller's
  // copy alone.
  const auto with3 = [](std::string_view lbl, std::vector<fmt::ld_item> v) {
    v.insert(v.begin(), fmt::ld_item(lbl));
    return fmt::ld_list(v);
  };
  // The whole report is formatted before the first line is written, and the order here is the
  // order in the file. A true cpress means that the master is not a blank-holder. The label "ncub"
  // shows mcub, while "nCubes" shows ncubes. The two empty strings at the end separate this report
  // from the next one appended.
  const std::vector<std::string> lines = {
      fmt::ld(dashes),
      fmt::ld("PAIR: ", txt(pname)),
      fmt::ld(dashes),
      fmt::ld("Master Surface: ", txt(master)),
      fmt::ld("Slave Surface: ", txt(slave)),
      fmt::ld("imast: ", imast),
      fmt::ld("islav: ", islav),
      fmt::ld("indcon: ", indcon),
      fmt::ld("ncnod: ", ncnod),
      fmt::ld("mtsur: ", mtsur),
      fmt::ld("slsur: ", slsur),
      fmt::ld("mtdof: ", mtdof),
      fmt::ld("sldof: ", sldof),
      fmt::ld("freq: ", freq),
      fmt::ld("npenal: ", npenal),
      fmt::ld("tpenal: ", tpenal),
      fmt::ld("static: ", static_),
      fmt::ld("kinet: ", kinet),
      fmt::ld("cutoff: ", cutoff),
      fmt::ld("cutoffBorders: ", cutoffborders),
      fmt::ld("hcont: ", hcont),
      fmt::ld("econt: ", econt),
      fmt::ld("hv: ", hv),
      fmt::ld("rec: ", rec),
      fmt::ld("start: ", start),
      fmt::ld("end: ", end),
      fmt::ld("gapDisabledMax: ", gapdisabledmax),
      fmt::ld("deltaGapAdmisible: ", deltagapadmisible),
      fmt::ld("d_hard: ", d_hard),
      fmt::ld(prev ? "Pair was active in previous step." : "Pair was not active in previous step."),
      fmt::ld(press ? "Nodal forces are stored." : "Nodal forces are not stored."),
      fmt::ld(cpress ? "Master surface is not a blank-holder." : "Master surface is a blank-holder."),
      fmt::ld(auto_ ? "This pair is autocontact." : "This pair is not autocontact."),
      fmt::ld("DOMAIN INFORMATION:"),
      with3("Pmin: ", dm(pmin)),
      with3("Pmax: ", dm(pmax)),
      with3("PminT: ", dm(pmint)),
      with3("PmaxT: ", dm(pmaxt)),
      with3("PminP: ", dm(pminp)),
      fmt::ld("rI: ", ri),
      fmt::ld("rImax: ", rimax),
      fmt::ld("de: ", de),
      fmt::ld("ifreq: ", ifreq),
      fmt::ld("freqE: ", freqe),
      fmt::ld("nx: ", nx),
      fmt::ld("ny: ", ny),
      fmt::ld("nz: ", nz),
      fmt::ld("nCubes: ", ncubes),
      fmt::ld("nCubFill: ", ncubfill),
      fmt::ld("nodemaxD: ", nodemaxd),
      fmt::ld("cubPosL: ", cubposl),
      fmt::ld("counter: ", counter),
      with3("nT: ", {nt[0], nt[1], nt[2]}),
      fmt::ld("ncub: ", mcub),
      fmt::ld("every: ", every),
      fmt::ld("flexible: ", flexible),
      fmt::ld("rmck: ", rmck),
      "",
      "",
  };
  for (const std::string& l : lines) wline(unit, l);
  if (fio::close(unit) != 0) runen2("Error closing the contact pair information file " + name);
}

namespace cont4_db {

// Labels are positions in the pair list counted from 0: three pairs write to files 0, 1 and 2, and
// an empty list writes none. Since the files are appended to, a change in the list's order between
// calls would put reports of different pairs in one file.
void writesetpairinformation_pair3_db(std::optional<std::string_view> path) {
  int label = 0;
  for (const pair3_db* p = headp.get(); p; p = p->next.get()) p->writepairinformation(path, label++);
}

}  // namespace cont4_db
}  // namespace vosk
