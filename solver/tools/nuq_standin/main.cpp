// nuq.exe -n -b <batch file>: carries out the mesher batch file that
// remeshing writes and writes the mesh file it names ("Files
// WriteCalcFile"). The file is written under a temporary name and renamed
// when complete, so that a failure (a message on standard error, exit status
// 1) leaves no mesh file. With NUQ_STANDIN_FIXTURE set, that file is copied
// to the mesh file's place instead of a mesh being made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "model.h"

namespace {

// A number with 15 significant digits.
std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v == 0.0 ? 0.0 : v);
  return b;
}

void write_mesh(const nuq::mesh& g, bool quads, const std::string& path) {
  std::ofstream f(path, std::ios::trunc);
  if (!f) throw nuq::failure("cannot create " + path);
  f << "NUMNP= " << g.xy.size() << "\n";
  for (std::size_t n = 0; n < g.xy.size(); ++n) f << n + 1 << " " << num(g.xy[n].x) << " " << num(g.xy[n].y) << "\n";
  const int nnode = quads ? 4 : 3;
  f << "NNODE= " << nnode << ", NELEM= " << g.el.size() << "\n";
  for (std::size_t e = 0; e < g.el.size(); ++e) {
    f << e + 1;
    for (int i = 0; i < nnode; ++i) f << " " << g.el[e][std::size_t(i)];
    f << "\n";
  }
  f << "NEWFIX\n";
  for (const auto& [node, c] : g.fix) f << node << " " << c[0] << " " << c[1] << "\n";
  f << "ENDBOU\n";
  f.close();
  if (!f) throw nuq::failure("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string batch;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-n") continue;
    if (a == "-b" && i + 1 < argc) {
      batch = argv[++i];
      continue;
    }
    std::cerr << "nuq.exe: unknown argument " << a << "\nusage: nuq.exe -n -b <batch file>\n";
    return 2;
  }
  if (batch.empty()) {
    std::cerr << "usage: nuq.exe -n -b <batch file>\n";
    return 2;
  }
  std::string part;
  try {
    const nuq::model m = nuq::read_batch(batch);
    if (m.calc_file.empty()) throw nuq::failure("the batch file names no calculation file (Files WriteCalcFile)");
    part = m.calc_file + ".part";
    const char* fixture = std::getenv("NUQ_STANDIN_FIXTURE");
    if (fixture && *fixture) {
      std::error_code ec;
      std::filesystem::copy_file(fixture, part, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) throw nuq::failure(std::string("cannot copy the fixture ") + fixture + ": " + ec.message());
    } else {
      if (m.size <= 0.0) throw nuq::failure("no positive element size (Meshing Generate)");
      write_mesh(nuq::generate(m), m.quads, part);
    }
    std::error_code ec;
    std::filesystem::rename(part, m.calc_file, ec);
    if (ec) throw nuq::failure("cannot rename " + part + " to " + m.calc_file + ": " + ec.message());
  } catch (const std::exception& e) {
    if (!part.empty()) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
    }
    std::cerr << "nuq.exe: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
