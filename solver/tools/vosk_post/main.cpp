// vosk-post BASE: the complete results of a run as a ParaView series
// (BASE.pvd and one .vtu a complete output of every strategy) and every
// history file of the run as a CSV table beside it.
//
// BASE is the base name of a run as vosk writes it: the run's output name
// (the data file's name without ".dat", or OUT=), whose strategies write
// BASE.@1.f17, BASE.@2.f17, ...; or the base name of one strategy
// (BASE.f17 exists). A file that does not hold what its layout says stops
// the conversion with a message and exit status 1, and then no file of the
// conversion is left behind.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "post.h"

namespace fs = std::filesystem;

namespace vosk::post {

output_file::output_file(std::string path, std::vector<std::string>& written)
    : path_(std::move(path)), part_(path_ + ".part"), written_(written) {
  f_ = std::fopen(part_.c_str(), "wb");
  if (!f_) throw results::bad_file(part_ + ": cannot be written (" + std::strerror(errno) + ")");
}

output_file::~output_file() {
  if (f_) std::fclose(f_);
  if (!part_.empty()) {
    std::error_code ec;
    fs::remove(part_, ec);
  }
}

void output_file::put(const void* p, std::size_t n) {
  if (n != 0 && std::fwrite(p, 1, n, f_) != n) throw results::bad_file(part_ + ": a write failed");
}

void output_file::commit() {
  const int closed = std::fclose(f_);
  f_ = nullptr;
  if (closed != 0) throw results::bad_file(part_ + ": a write failed");
  std::error_code ec;
  fs::rename(part_, path_, ec);
  if (ec) throw results::bad_file(path_ + ": cannot be given its name (" + ec.message() + ")");
  part_.clear();
  written_.push_back(path_);
}

std::string real_text(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace vosk::post

namespace {

// The strategies of the run BASE: the base names BASE.@N... whose .f17
// exists, in the order of their strategy numbers (then of the suffixes that
// remeshing and refinement add).
std::vector<std::string> strategies_of(const std::string& base) {
  if (fs::exists(base + ".f17")) return {base};
  const fs::path b(base);
  const fs::path dir = b.has_parent_path() ? b.parent_path() : fs::path(".");
  const std::string stem = b.filename().string() + ".@";
  struct found {
    long number;
    std::string rest, base;
  };
  std::vector<found> all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".f17") != 0) continue;
    const std::string tail = name.substr(stem.size(), name.size() - stem.size() - 4);
    long n = 0;
    const auto r = std::from_chars(tail.data(), tail.data() + tail.size(), n);
    if (r.ec != std::errc() || r.ptr == tail.data()) continue;
    const std::string strategy = (b.has_parent_path() ? (dir / name).string() : name);
    all.push_back({n, std::string(r.ptr, tail.data() + tail.size()), strategy.substr(0, strategy.size() - 4)});
  }
  std::sort(all.begin(), all.end(),
            [](const found& x, const found& y) { return x.number != y.number ? x.number < y.number : x.rest < y.rest; });
  std::vector<std::string> out;
  for (const found& f : all) out.push_back(f.base);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vosk;
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::cerr << "usage: vosk-post BASE\n"
                 "  BASE: the base name of a run (job for job.@1.f17, job.@2.f17, ...) or of one strategy\n"
                 "  (job.@1 for job.@1.f17). Writes BASE.pvd and its .vtu files, and a .csv table\n"
                 "  beside every history file.\n";
    return 1;
  }
  const std::string base = argv[1];
  std::vector<std::string> written;
  try {
    const std::vector<std::string> strategies = strategies_of(base);
    if (strategies.empty())
      throw results::bad_file("no result files: neither " + base + ".f17 nor " + base + ".@1.f17 (and so on) exists");
    std::vector<post::series_entry> entries;
    // The stages of a strategy after a mesh change (its base name and "_"
    // and more) write results of their own; its history files go on over
    // them, so that their tables are made once all its stages are read.
    std::vector<post::stage_nodes> stages;
    const auto tables = [&] {
      if (!stages.empty()) post::write_history_tables(stages, written);
      stages.clear();
    };
    for (const std::string& s : strategies) {
      if (stages.empty() || s.compare(0, stages.front().base.size() + 1, stages.front().base + "_") != 0) tables();
      results::f17_reader f17(s + ".f17", results::any_set);
      post::stage_nodes st;
      st.base = s;
      post::write_strategy_series(s, f17, entries, st.times, written);
      st.ndime = f17.mesh().ndime;
      st.labels = f17.mesh().labels;
      stages.push_back(std::move(st));
    }
    tables();
    post::write_pvd(base + ".pvd", entries, written);
  } catch (const std::exception& e) {
    std::cerr << "vosk-post: " << e.what() << "\nvosk-post: nothing written\n";
    for (const std::string& f : written) {
      std::error_code ec;
      fs::remove(f, ec);
    }
    return 1;
  }
  std::size_t tables = 0;
  for (const std::string& f : written)
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0) ++tables;
  std::cout << "vosk-post: " << base << ".pvd (" << written.size() - tables - 1 << " .vtu files), " << tables
            << " history tables\n";
  return 0;
}
