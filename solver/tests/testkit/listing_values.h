// Figures read back from a run's listing (".rsn"): the values that follow
// a fixed text at the start of a line, and the rows of the lumped-mass
// table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "testkit/testkit.h"

namespace vosk::testkit {

// The number after `text` on every line of the file that begins with it.
inline std::vector<double> listed_values(const std::string& file, const std::string& text) {
  std::vector<double> v;
  for (const std::string& l : lines_of(file))
    if (l.rfind(text, 0) == 0) v.push_back(std::stod(l.substr(text.size())));
  return v;
}

// The rows of the first lumped-mass table of a model of three freedoms per
// node: label, then the three masses.
inline std::vector<std::vector<double>> lumped_mass_table(const std::string& file) {
  std::vector<std::vector<double>> rows;
  const std::vector<std::string> lines = lines_of(file);
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "  Lumped Mass Matrix") ++k;
  for (k += 2; k < lines.size(); ++k) {
    double v[4];
    if (std::sscanf(lines[k].c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4) break;
    rows.push_back({v[0], v[1], v[2], v[3]});
  }
  return rows;
}

}  // namespace vosk::testkit
