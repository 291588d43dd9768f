// The history files of a strategy as CSV tables: a header row (time, then
// one column a value, named for its node, element or pair and component,
// like node3_ux), then one row an output.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <limits>

#include "post.h"
#include "results/contact_files.h"

namespace vosk::post {

namespace {

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A name fit for a CSV header: letters, digits and underscores.
std::string column_word(const std::string& s) {
  std::string o;
  for (char c : trimmed(s)) o += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return o;
}

void table(const std::string& path, const std::vector<std::string>& columns, const std::vector<double>& times,
           const std::vector<std::vector<double>>& rows, std::vector<std::string>& written) {
  output_file out(path, written);
  std::string line = "time";
  for (const std::string& c : columns) line += "," + c;
  out.put(line + "\n");
  for (std::size_t k = 0; k < times.size(); ++k) {
    line = real_text(times[k]);
    for (double v : rows[k]) line += "," + real_text(v);
    out.put(line + "\n");
  }
  out.commit();
}

// The component names of a node history file of a model of ndime
// dimensions: the translations first, then the rotations (one in a plane).
std::vector<std::string> components(const std::string& ext, int nvals, int ndime) {
  std::vector<std::string> c;
  if (ext == ".p70") {
    for (int k = 1; k <= nvals; ++k) c.push_back(nvals == 1 ? std::string("t") : "t" + std::to_string(k));
    return c;
  }
  const char* axes[3] = {"x", "y", "z"};
  std::string lead = "u", turn = "r";
  if (ext == ".p12" || ext == ".p14") lead = "f", turn = "m";
  if (ext == ".p19") lead = "v", turn = "w";
  if (ext == ".p20") lead = "a", turn = "b";
  for (int k = 0; k < nvals; ++k) {
    if (k < ndime)
      c.push_back(lead + axes[k]);
    else if (ndime == 2 && k == 2)
      c.push_back(turn + "z");
    else if (k - ndime < 3)
      c.push_back(turn + axes[k - ndime]);
    else
      c.push_back("v" + std::to_string(k + 1));
  }
  return c;
}

}  // namespace

void write_history_tables(const std::string& base, const results::f17& model, const std::vector<double>& output_times,
                          std::vector<std::string>& written) {
  const int ndime = model.ndime;
  // The records of .fc4 and .fw4 carry no time: they belong to the complete
  // outputs, whose times .f17 holds; nodes are named by the labels of its
  // output nodes in internal order.
  const auto node_name = [&model](int internal) {
    return internal >= 1 && std::size_t(internal) <= model.labels.size()
               ? "node" + std::to_string(model.labels[std::size_t(internal) - 1])
               : "internal" + std::to_string(internal);
  };
  const auto same_count = [&output_times](const std::string& path, std::size_t n) {
    if (n != output_times.size())
      throw results::bad_file(path + ": holds " + std::to_string(n) + " outputs, where .f17 has " +
                              std::to_string(output_times.size()));
  };
  namespace fs = std::filesystem;
  auto exists = [&base](const std::string& ext) { return fs::exists(base + ext); };
  for (const char* ext : {".p11", ".p12", ".p14", ".p19", ".p20", ".p70"}) {
    if (!exists(ext)) continue;
    const results::history h = results::read_history(base + ext, std::string(ext) != ".p14");
    std::vector<std::string> cols;
    const std::vector<std::string> comp = components(ext, h.nvals, ndime);
    for (int label : h.labels)
      for (const std::string& c : comp) cols.push_back("node" + std::to_string(label) + "_" + c);
    table(base + ext + ".csv", cols, h.times, h.values, written);
  }
  if (exists(".p15")) {
    const results::energies e = results::read_energies(base + ".p15");
    // The kinetic energy, the mean velocity of the translations, the time
    // increment, the kinetic energies of the translations and rotations,
    // the accumulated energies 1 and 2 and their quotient q, the kinetic
    // energy less energy 3, energy 5 and the work of the external load.
    static const char* names[11] = {"kinetic",  "mean_velocity", "time_step", "kinetic_translation",
                                    "kinetic_rotation", "energy1", "energy2", "q",
                                    "kinetic_less_energy3", "energy5", "external_work"};
    std::vector<std::string> cols(names, names + 11);
    std::vector<double> times;
    std::vector<std::vector<double>> rows;
    for (const std::vector<double>& r : e.recs) {
      times.push_back(r[0]);
      rows.emplace_back(r.begin() + 1, r.end());
    }
    table(base + ".p15.csv", cols, times, rows, written);
  }
  for (int unit = 21; unit <= 40; ++unit) {
    const std::string ext = ".p" + std::to_string(unit);
    if (!exists(ext)) continue;
    const results::solag_history h = results::read_gauss_history(base + ext);
    std::vector<std::string> cols;
    for (int q : h.requests)
      for (int k = 0; k < h.nvals; ++k)
        cols.push_back("point" + std::to_string(q) + "_" +
                       (std::size_t(k) < h.names.size() && !column_word(h.names[std::size_t(k)]).empty()
                            ? column_word(h.names[std::size_t(k)])
                            : "v" + std::to_string(k + 1)));
    // A point that has no record at an output (its element is gone) is
    // left empty: the rows keep the columns of the requests in order.
    std::vector<std::vector<double>> rows;
    for (const auto& out : h.points) {
      std::vector<double> row;
      for (const std::vector<double>& p : out) row.insert(row.end(), p.begin(), p.end());
      row.resize(cols.size(), std::numeric_limits<double>::quiet_NaN());
      rows.push_back(row);
    }
    table(base + ext + ".csv", cols, h.times, rows, written);
  }
  if (exists(".ctc")) {
    const results::ctc_file t = results::read_ctc(base + ".ctc");
    if (t.other_pairs_follow)
      std::cerr << "vosk-post: " << base << ".ctc: a later strategy's pairs follow output " << t.times.size()
                << "; the table ends there\n";
    std::vector<std::string> cols;
    static const char* axes[3] = {"fx", "fy", "fz"};
    for (int i = 0; i < t.npair; ++i)
      for (int k = 0; k < t.nvals; ++k)
        cols.push_back("pair" + std::to_string(t.index[std::size_t(i)]) + "_" +
                       (k < 3 ? std::string(axes[k]) : "v" + std::to_string(k + 1)));
    std::vector<std::vector<double>> rows;
    for (const auto& out : t.values) {
      std::vector<double> row;
      for (const std::vector<double>& p : out) row.insert(row.end(), p.begin(), p.end());
      rows.push_back(std::move(row));
    }
    table(base + ".ctc.csv", cols, t.times, rows, written);
  }
  if (exists(".fc4")) {
    const results::fc4_file f = results::read_fc4(base + ".fc4");
    if (f.other_pairs_follow)
      std::cerr << "vosk-post: " << base << ".fc4: a later strategy's pairs follow output " << f.outputs.size()
                << "; the table ends there\n";
    if (!f.other_pairs_follow) same_count(base + ".fc4", f.outputs.size());
    std::vector<std::string> cols;
    for (std::size_t k = 0; k < f.pairs.size(); ++k) {
      const results::fc4_pair& p = f.pairs[k];
      const std::string lead = "pair" + std::to_string(k + 1) + "_";
      if (p.press)
        for (int n : p.lcnod) cols.push_back(lead + node_name(n) + "_pressure");
      if (p.wrink) {
        for (int n : p.lcnod) cols.push_back(lead + node_name(n) + "_gap");
        for (int n : p.lcnod) cols.push_back(lead + node_name(n) + "_least_gap");
      }
    }
    std::vector<std::vector<double>> rows;
    for (const results::fc4_output& o : f.outputs) {
      std::vector<double> row;
      for (std::size_t k = 0; k < f.pairs.size(); ++k)
        for (const auto* v : {&o.press[k], &o.gaps[k], &o.mingaps[k]}) row.insert(row.end(), v->begin(), v->end());
      rows.push_back(std::move(row));
    }
    std::vector<double> times(output_times.begin(), output_times.begin() + std::ptrdiff_t(std::min(rows.size(), output_times.size())));
    rows.resize(times.size());
    table(base + ".fc4.csv", cols, times, rows, written);
  }
  if (exists(".fw4")) {
    const results::fw4_file w = results::read_fw4(base + ".fw4", -1, ndime == 2 ? 2 : 3);
    same_count(base + ".fw4", w.wear.size());
    std::vector<std::string> cols;
    const std::size_t n = w.wear.empty() ? 0 : w.wear[0].size();
    for (std::size_t i = 1; i <= n; ++i) cols.push_back(node_name(int(i)) + "_wear");
    for (const auto& o : w.wear)
      if (o.size() != n) throw results::bad_file(base + ".fw4: outputs of different lengths");
    table(base + ".fw4.csv", cols, output_times, w.wear, written);
  }
}

}  // namespace vosk::post
