// A stand-in for the outside implicit solver, for the whole-run cases of the
// springback and eigenvalue strategies. It does what the solver is expected
// to do with the files of the exchange, with fixed made-up numerics:
//
//   vosk_test_implicit_solver <base>.rel [options]
//
// reads the data file (the IMPORT block's FILE record names the exported
// set, the EXPORT block's FILE record the result file; the short layout has
// only its FILE record, and the result file is that name with "_s"), reads
// the exported set and writes the result file in the same binary form:
// - the flags record gets the eighth, eigen flag (set for an eigenproblem,
//   told by the EIGENPAIRS request of the data file);
// - every node is moved by `shift` (its coordinates and its displacements,
//   so that its reference position stays);
// - for an eigenproblem, right after the node block, a record with the count
//   NEIGEN of the data file, and per eigenvalue i a record with the value
//   eigenvalue(i) and one record per node: its label and ndime components
//   eigenvector(i, label, j);
// - every Gauss-point value of a BST element block (type code 12) is halved;
// - every other record is copied as it is.
// It then writes its report <base>_s.rpt: the elapsed seconds, and the word
// given with --second (--abnormal gives the abnormal-end word).
//
// Options: --elapsed=TEXT (the first record, default "125"), --second=TEXT,
// --abnormal, --no-report, --rea (also writes <base>_s.rea).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// The made-up numerics (the whole-run cases expect these values).
constexpr double shift[3] = {0.5, -0.25, 1.0};
double eigenvalue(int i) { return 100.0 * i; }
double eigenvector(int i, int label, int j) { return i + 0.01 * label + 0.1 * j; }
const char* const abnormal_end = "***_WARNING:_ABNORMAL_END_OF_EXECUTION";

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "implicit solver stand-in: " << why << "\n";
  std::exit(2);
}

std::vector<bytes> read_records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open " + path);
  const bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<bytes> recs;
  std::size_t p = 0;
  while (p < all.size()) {
    std::int32_t n = 0, m = 0;
    if (p + 4 > all.size()) fail("broken record frame in " + path);
    std::memcpy(&n, &all[p], 4);
    if (n < 0 || p + 8 + std::size_t(n) > all.size()) fail("broken record frame in " + path);
    std::memcpy(&m, &all[p + 4 + std::size_t(n)], 4);
    if (m != n) fail("broken record frame in " + path);
    recs.emplace_back(all.begin() + long(p + 4), all.begin() + long(p + 4 + std::size_t(n)));
    p += 8 + std::size_t(n);
  }
  return recs;
}

template <class T>
T get(const bytes& b, std::size_t at) {
  if (at + sizeof(T) > b.size()) fail("short record");
  T v;
  std::memcpy(&v, &b[at], sizeof(T));
  return v;
}

template <class T>
void put(bytes& b, std::size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof(T));
}

template <class T>
void append(bytes& b, T v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  b.insert(b.end(), p, p + sizeof(T));
}

void write_record(std::ofstream& out, const bytes& b) {
  const std::int32_t n = std::int32_t(b.size());
  out.write(reinterpret_cast<const char*>(&n), 4);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  out.write(reinterpret_cast<const char*>(&n), 4);
}

std::string between(const std::string& line, char q) {
  const std::size_t a = line.find(q);
  const std::size_t b = a == std::string::npos ? a : line.find(q, a + 1);
  if (b == std::string::npos) fail("unquoted file name in: " + line);
  return line.substr(a + 1, b - a - 1);
}

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct data_file {
  std::string import_name, export_name;
  bool eigen = false;
  int neigen = 0;
};

data_file read_data_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot open " + path);
  data_file d;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("   FILE: \"", 0) == 0) d.import_name = between(line, '"');
    else if (line.rfind("   FILE : '", 0) == 0) d.export_name = between(line, '\'');
    else if (line.rfind(" FILE ", 0) == 0) d.import_name = trimmed(line.substr(6));
    else if (trimmed(line) == "EIGENPAIRS") d.eigen = true;
    else if (line.find("NEIGEN =") != std::string::npos) d.neigen = std::stoi(line.substr(line.find('=') + 1));
  }
  if (d.import_name.empty()) fail("no FILE record in " + path);
  if (d.export_name.empty()) d.export_name = d.import_name + "_s";
  return d;
}

std::string folder_of(const std::string& path) {
  const std::size_t s = path.rfind('/');
  return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

void solve(const std::string& rel, const data_file& d) {
  const std::string dir = folder_of(rel);
  const std::vector<bytes> in = read_records(dir + d.import_name);
  if (in.size() < 3) fail("the exported set is too short");
  std::ofstream out(dir + d.export_name, std::ios::binary | std::ios::trunc);
  if (!out) fail("cannot write " + dir + d.export_name);

  std::size_t k = 0;
  const bytes& name = in[k++];
  write_record(out, name);
  bytes flags = in[k++];
  if (flags.size() < 28) fail("short flags record");
  const bool displ = get<std::int32_t>(flags, 16) & 1, tempr = get<std::int32_t>(flags, 20) & 1,
             inter = get<std::int32_t>(flags, 24) & 1;
  flags.resize(28);
  append<std::int32_t>(flags, d.eigen ? -1 : 0);
  write_record(out, flags);

  const bytes& head = in[k++];
  write_record(out, head);
  const int numpo = get<std::int32_t>(head, 0), ndime = get<std::int32_t>(head, 4);
  if (tempr) write_record(out, in[k++]);
  std::vector<int> labels;
  for (int n = 0; n < numpo; ++n) {
    if (k >= in.size()) fail("the node block is short");
    bytes node = in[k++];
    labels.push_back(get<std::int32_t>(node, 0));
    for (int j = 0; j < ndime; ++j) put(node, 4 + 8 * std::size_t(j), get<double>(node, 4 + 8 * std::size_t(j)) + shift[j]);
    write_record(out, node);
    if (displ) {
      bytes u = in[k++];
      for (int j = 0; j < ndime; ++j) put(u, 8 * std::size_t(j), get<double>(u, 8 * std::size_t(j)) + shift[j]);
      write_record(out, u);
    }
    if (tempr) write_record(out, in[k++]);
  }

  if (d.eigen) {
    bytes count;
    append<std::int32_t>(count, d.neigen);
    write_record(out, count);
    for (int i = 1; i <= d.neigen; ++i) {
      bytes value;
      append<double>(value, eigenvalue(i));
      write_record(out, value);
      for (int label : labels) {
        bytes v;
        append<std::int32_t>(v, label);
        for (int j = 1; j <= ndime; ++j) append<double>(v, eigenvector(i, label, j));
        write_record(out, v);
      }
    }
  }

  // The rest as it is, but the BST element block, whose Gauss-point values
  // are halved: it begins with the type code 12 and the set name.
  const bytes set_mark = [&] {
    bytes m;
    append<std::int32_t>(m, 12);
    m.insert(m.end(), name.begin(), name.end());
    return m;
  }();
  while (k < in.size()) {
    const bytes& r = in[k++];
    write_record(out, r);
    if (r != set_mark || k >= in.size()) continue;
    const int nelem = get<std::int32_t>(in[k], 0);
    write_record(out, in[k++]);
    for (int e = 0; e < nelem && k < in.size(); ++e) {
      write_record(out, in[k++]);
      if (!inter) continue;
      bytes g = in[k++];
      for (std::size_t at = 8; at + 8 <= g.size(); at += 8) put(g, at, get<double>(g, at) / 2.0);
      write_record(out, g);
    }
  }
  if (!out.flush()) fail("cannot write " + dir + d.export_name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) fail("usage: vosk_test_implicit_solver <base>.rel [options]");
  const std::string rel = argv[1];
  if (rel.size() < 4 || rel.substr(rel.size() - 4) != ".rel") fail("the data file must end with .rel");
  const std::string base = rel.substr(0, rel.size() - 4);
  std::string elapsed = "125", second;
  bool report = true, rea = false;
  for (int a = 2; a < argc; ++a) {
    const std::string o = argv[a];
    if (o.rfind("--elapsed=", 0) == 0) elapsed = o.substr(10);
    else if (o.rfind("--second=", 0) == 0) second = o.substr(9);
    else if (o == "--abnormal") second = abnormal_end;
    else if (o == "--no-report") report = false;
    else if (o == "--rea") rea = true;
    else fail("unknown option " + o);
  }
  solve(rel, read_data_file(rel));
  if (report) {
    std::ofstream r(base + "_s.rpt", std::ios::trunc);
    r << elapsed << "\n";
    if (!second.empty()) r << second << "\n";
  }
  if (rea) std::ofstream(base + "_s.rea", std::ios::trunc) << "results of the implicit solver\n";
  return 0;
}
