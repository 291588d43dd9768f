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

void write_history_tables(const std::vector<stage_nodes>& stages, std::vector<std::string>& written) {
  const stage_nodes& first = stages.front();
  const std::string& base = first.base;
  const int ndime = first.ndime;
  // The records of .fc4 and .fw4 carry no time: they belong to the complete
  // outputs, whose times .f17 holds; nodes are named by the labels of its
  // output nodes in internal order.
  const auto node_name = [](const stage_nodes& st, int internal) {
    return internal >= 1 && std::size_t(internal) <= st.labels.size()
               ? "node" + std::to_string(st.labels[std::size_t(internal) - 1])
               : "internal" + std::to_string(internal);
  };
  // The stage of each header of a nodal contact file, and the times of its
  // outputs: header k starts stage k's nodes where the file has a header a
  // stage; else (a renumbering within a stage also starts the nodes again)
  // the headers take the complete outputs of all stages in order, and
  // their tables are numbered (BASE.fc4.csv, BASE.fc4.2.csv, ...).
  struct part {
    const stage_nodes* stage;
    std::string table;
    std::vector<double> times;
  };
  const auto parts_of = [&stages](const std::string& path, const std::string& ext,
                                  const std::vector<std::size_t>& outputs) {
    std::vector<part> out;
    bool by_stage = outputs.size() == stages.size();
    for (std::size_t k = 0; by_stage && k < outputs.size(); ++k) by_stage = outputs[k] == stages[k].times.size();
    if (by_stage) {
      for (std::size_t k = 0; k < outputs.size(); ++k)
        out.push_back({&stages[k], stages[k].base + ext + ".csv", stages[k].times});
      return out;
    }
    std::vector<double> all;
    std::vector<std::size_t> of;  // the stage of each complete output
    for (std::size_t k = 0; k < stages.size(); ++k)
      for (const double t : stages[k].times) all.push_back(t), of.push_back(k);
    std::size_t total = 0;
    for (const std::size_t n : outputs) total += n;
    if (total != all.size() && outputs.size() == 1)
      throw results::bad_file(path + ": holds " + std::to_string(total) + " outputs, where .f17 has " +
                              std::to_string(all.size()));
    if (total != all.size()) {
      // outputs that are not the complete ones (a renumbering's own): the
      // first header's table alone, on as many times as both have
      std::cerr << "vosk-post: " << path << ": its " << total << " outputs are not the " << all.size()
                << " complete outputs; its table takes the first header's nodes and ends at output "
                << std::min(outputs.front(), all.size()) << "\n";
      out.push_back({&stages.front(), stages.front().base + ext + ".csv",
                     std::vector<double>(all.begin(), all.begin() + std::ptrdiff_t(std::min(outputs.front(), all.size())))});
      return out;
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      const stage_nodes* st = &stages[at < of.size() ? of[at] : stages.size() - 1];
      out.push_back({st, stages.front().base + ext + (k == 0 ? "" : "." + std::to_string(k + 1)) + ".csv",
                     std::vector<double>(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + outputs[k]))});
      at += outputs[k];
    }
    return out;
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
    const std::string path = base + ".fc4";
    const results::fc4_file f0 = results::read_fc4(path);
    std::vector<const results::fc4_file*> files{&f0};
    for (const results::fc4_file& l : f0.later) files.push_back(&l);
    std::vector<std::size_t> outputs;
    for (const results::fc4_file* f : files) outputs.push_back(f->outputs.size());
    const std::vector<part> parts = parts_of(path, ".fc4", outputs);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const results::fc4_file& f = *files[k];
      const stage_nodes& st = *parts[k].stage;
      std::vector<std::string> cols;
      for (std::size_t j = 0; j < f.pairs.size(); ++j) {
        const results::fc4_pair& p = f.pairs[j];
        const std::string lead = "pair" + std::to_string(j + 1) + "_";
        if (p.press)
          for (int n : p.lcnod) cols.push_back(lead + node_name(st, n) + "_pressure");
        if (p.wrink) {
          for (int n : p.lcnod) cols.push_back(lead + node_name(st, n) + "_gap");
          for (int n : p.lcnod) cols.push_back(lead + node_name(st, n) + "_least_gap");
        }
      }
      std::vector<std::vector<double>> rows;
      for (const results::fc4_output& o : f.outputs) {
        std::vector<double> row;
        for (std::size_t j = 0; j < f.pairs.size(); ++j)
          for (const auto* v : {&o.press[j], &o.gaps[j], &o.mingaps[j]}) row.insert(row.end(), v->begin(), v->end());
        rows.push_back(std::move(row));
      }
      rows.resize(parts[k].times.size());
      table(parts[k].table, cols, parts[k].times, rows, written);
    }
  }
  if (exists(".fw4")) {
    const std::string path = base + ".fw4";
    const results::fw4_file w0 = results::read_fw4(path, -1, ndime == 2 ? 2 : 3);
    std::vector<const results::fw4_file*> files{&w0};
    for (const results::fw4_file& l : w0.later) files.push_back(&l);
    std::vector<std::size_t> outputs;
    for (const results::fw4_file* w : files) outputs.push_back(w->wear.size());
    const std::vector<part> parts = parts_of(path, ".fw4", outputs);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const results::fw4_file& w = *files[k];
      std::vector<std::string> cols;
      const std::size_t n = w.wear.empty() ? 0 : w.wear[0].size();
      for (std::size_t i = 1; i <= n; ++i) cols.push_back(node_name(*parts[k].stage, int(i)) + "_wear");
      for (const auto& o : w.wear)
        if (o.size() != n) throw results::bad_file(path + ": outputs of different lengths");
      std::vector<std::vector<double>> rows(w.wear.begin(), w.wear.begin() + std::ptrdiff_t(parts[k].times.size()));
      table(parts[k].table, cols, parts[k].times, rows, written);
    }
  }
}

}  // namespace vosk::post
