// The parts of vosk-post: the files it writes (each under a temporary name
// until it is complete), the VTK series of a strategy's complete results and
// the CSV tables of its history files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "results/result_files.h"

namespace vosk::post {

// A file written under its name with ".part" appended and given its own
// name by commit(); a file not committed is removed. Every file committed is
// listed in the caller's record, so that a conversion that fails later can
// take back what it wrote.
class output_file {
 public:
  output_file(std::string path, std::vector<std::string>& written);
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  void put(const void* p, std::size_t n);
  void put(const std::string& s) { put(s.data(), s.size()); }
  void commit();

 private:
  std::string path_, part_;
  std::vector<std::string>& written_;
  std::FILE* f_ = nullptr;
};

// One dataset of the series: its time and file name (no folder).
struct series_entry {
  double time = 0.0;
  std::string file;
};

// The .vtu files of the strategy whose files are named base + extension,
// its .f17 read step by step through f17 (opened with results::any_set);
// what it wrote is added to entries and written, and the times of its
// steps to times.
void write_strategy_series(const std::string& base, results::f17_reader& f17, std::vector<series_entry>& entries,
                           std::vector<double>& times, std::vector<std::string>& written);

// The .pvd file path listing entries.
void write_pvd(const std::string& path, const std::vector<series_entry>& entries, std::vector<std::string>& written);

// What the tables of a strategy's history files take of one of its stages
// (the strategy itself, then each stage after a mesh change, whose results
// go to files of their own while the history files go on): its base name,
// the dimensions and node labels of its .f17 mesh, and the times of its
// complete outputs.
struct stage_nodes {
  std::string base;
  int ndime = 0;
  std::vector<int> labels;
  std::vector<double> times;
};

// A CSV table beside every history file of the strategy stages[0] (its
// name with ".csv" appended). The nodal records of .fc4 and .fw4 start
// again with the nodes of each later stage: those of stage k go to a table
// named for that stage (BASE.@1_rm1.fc4.csv). The names of the tables are
// added to written.
void write_history_tables(const std::vector<stage_nodes>& stages, std::vector<std::string>& written);

// Text of a real that reads back to the same double.
std::string real_text(double v);

}  // namespace vosk::post
