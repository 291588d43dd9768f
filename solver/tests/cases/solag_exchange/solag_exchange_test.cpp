// Whole runs of a plate of three solid-shell SOLAG hexahedra (10 x 10 x 1)
// handed between problems: the first pulls it until it yields and exports
// it in the binary form with and without its internal variables and in the
// card form; a new problem imports the first file with its labels shifted
// by 1000 (ADD), another imports the second with its labels numbered from
// 1000 (FROM), and each runs one time step and exports the set again.
// Read by a reader of the record layout alone: the file without internal
// variables holds per element E1 and E9 to E16 only; the set exported again
// after the import with them holds the first run's internal variables under
// the new labels; FROM 1000 turns the fifth exported label into 1004; the
// imported sets got their geometry (the Gauss-point volumes of each element
// of the last dump add up to its volume, 100).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The SOLAG block of an export file: the records from E1 of the first
// element on (B1 is the record 18 followed by B2 of 40 bytes).
std::vector<rs::rec> solag_block(const std::string& path) {
  std::vector<rs::rec> r = rs::records(path);
  for (std::size_t k = 0; k + 2 < r.size(); ++k) {
    if (r[k].size() != 4 || r[k + 1].size() != 40) continue;
    rs::rec b1 = r[k];
    if (b1.i4() != 18) continue;
    rs::rec b2 = r[k + 1];
    EXPECT_EQ(b2.i4(), 3);  // nelem
    EXPECT_EQ(b2.i4(), 8);  // ngaus
    return {r.begin() + long(k) + 2, r.end()};
  }
  ADD_FAILURE() << "no SOLAG block in " << path;
  return {};
}

std::vector<int> labels(rs::rec e1) {
  std::vector<int> v;
  e1.i4();
  e1.i4();
  for (int i = 0; i < 8; ++i) v.push_back(e1.i4());
  return v;
}

std::string pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The Gauss-point volumes of each element of the dump's SOLAG set, added
// up, walking its element records (a solid-shell set without STABIL and
// without reference offsets: E1, E2, E3, E4 when size1 > 0, E5, E11 to E18).
std::vector<double> element_volumes(const std::string& dump) {
  const std::vector<std::string> r = tk::dump_records(dump);
  std::vector<double> v;
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (r[k].rfind("SOLAG PLATE", 0) != 0) continue;
    std::size_t p = k + 17;
    for (int e = 0; e < 3 && p + 2 < r.size(); ++e) {
      int size1 = 0, present = 0;
      std::memcpy(&size1, r[p + 1].data() + 40, 4);
      double sum = 0.0;
      for (int g = 0; g < 8; ++g) {
        double d = 0.0;
        std::memcpy(&d, r[p + 2].data() + 8 * g, 8);
        sum += d;
      }
      v.push_back(sum);
      p += 3 + (size1 > 0 ? 1 : 0) + 1 + 7;
      std::memcpy(&present, r[p].data() + 4, 4);
      p += 1 + (present != 0 ? 1 : 0);
    }
  }
  return v;
}

}  // namespace

TEST(SolagExchangeRun, ThePlateGoesToTheNextProblemsWithAndWithoutItsState) {
  tk::tmpdir dir;
  const std::string cases = std::string(VOSK_CASES_DIR) + "/solag_exchange/";
  for (const char* f : {"plate", "next", "plain"}) {
    tk::spit(dir.file(std::string(f) + ".dat"), tk::slurp(cases + f + ".dat"));
    const tk::run_result r = tk::run_vosk({std::string(f) + ".dat", "CPU=1", "FRQ=-1000"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << f << r.screen << tk::slurp(dir.file(std::string(f) + ".rep"));
  }

  // Without internal variables: E1 and E9 to E16 of each element, then the
  // conditions.
  std::vector<rs::rec> plain = solag_block(dir.file("plain.bin"));
  ASSERT_GE(plain.size(), 27u);
  const std::size_t tail[8] = {4, 4, 4, 4, 1, 48, 16, 8};
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(plain[std::size_t(9 * e)].size(), 64u) << e;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(plain[std::size_t(9 * e + 1 + i)].size(), tail[i]) << e << " " << i;
  }
  EXPECT_EQ(labels(plain[0]), (std::vector<int>{1, 2, 6, 5, 9, 10, 14, 13}));

  // With them: element 1 has yielded; the set exported after the import
  // carries the same values under labels shifted by 1000.
  std::vector<rs::rec> a = solag_block(dir.file("plate.bin"));
  std::vector<rs::rec> b = solag_block(dir.file("again.bin"));
  ASSERT_GE(a.size(), 4u);
  ASSERT_GE(b.size(), 4u);
  std::vector<int> shifted = labels(a[0]);
  for (int& l : shifted) l += 1000;
  EXPECT_EQ(labels(b[0]), shifted);
  rs::rec na = a[1], nb = b[1];
  const int nvar = na.i4();
  EXPECT_GT(nvar, 0);
  EXPECT_EQ(nb.i4(), nvar);
  rs::rec va = a[2], vb = b[2];
  ASSERT_EQ(va.size(), std::size_t(nvar) * 8 * 8);
  ASSERT_EQ(vb.size(), va.size());
  bool yielded = false;
  while (va.left() >= 8) {
    const double x = va.r8(), y = vb.r8();
    yielded = yielded || x != 0.0;
    EXPECT_NEAR(y, x, 1e-6 * std::abs(x) + 1e-12);
  }
  EXPECT_TRUE(yielded);

  // FROM 1000: the label at position p of the exported node list (labels 1
  // to 16) becomes 999 + p; the fifth, 5, is 1004.
  std::vector<rs::rec> c = solag_block(dir.file("plain_again.bin"));
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(labels(c[0]), (std::vector<int>{1000, 1001, 1005, 1004, 1008, 1009, 1013, 1012}));

  // Both imported sets computed their geometry: 8 points of volume 12.5.
  for (const char* f : {"next", "plain"}) {
    const std::vector<double> v = element_volumes(dir.file(pointed(dir.file(std::string(f) + ".@1.rsf"))));
    ASSERT_EQ(v.size(), 3u) << f;
    for (double x : v) EXPECT_NEAR(x, 100.0, 1e-9) << f;
  }

  // The card form: the set card, the options card on two lines (the
  // solid-shell form kept as it is, the default angles), two lines per
  // element, then the internal variables of the yielded elements: NVARE on
  // the element's card, each point a list of six values a line. No line
  // passes column 88.
  const std::vector<std::string> lines = tk::lines_of(dir.file("plate.exp"));
  const std::string z = "  0.0000E+00";
  const std::vector<std::string> cards = {
      "  ELS_NAME:PLATE  ELM_TYPE: SOLAG  NELEM:      3",
      "          NREQS = 0  NNODE = 8  NGAUS = 8  SHELL  OFFAUT /",
      "          ALPHA =" + z + "  BETA =" + z + "  GAMMA =" + z,
      "         1     1          1          2          6          5 /",
      "          9         10         14         13" + z + z + z,
      "         2     1          2          3          7          6 /",
      "         10         11         15         14" + z + z + z,
      "         3     1          3          4          8          7 /",
      "         11         12         16         15" + z + z + z,
  };
  for (const std::string& l : lines) EXPECT_LE(l.size(), 88u) << l;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != cards[0]) ++at;
  ASSERT_LT(at + cards.size(), lines.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(at), lines.begin() + long(at + cards.size())), cards);
  std::size_t iv = at;
  while (iv < lines.size() && lines[iv] != "INTERNAL_VARIABLES") ++iv;
  ASSERT_LT(iv + 2, lines.size());
  EXPECT_EQ(lines[iv + 1], "         1  NVARE = " + std::to_string(nvar));
  // ceil(nvar / 6) lines a point, all but the last continued.
  const std::size_t per_point = std::size_t(nvar + 5) / 6;
  ASSERT_LT(iv + 1 + per_point, lines.size());
  EXPECT_EQ(lines[iv + 2].substr(0, 5), "    1");
  EXPECT_EQ(lines[iv + 2].size(), 5u + 12u * 6u + 2u);
  EXPECT_EQ(lines[iv + 1 + per_point].back() == '/', false);
  EXPECT_EQ(lines[iv + 2 + per_point].substr(0, 5), "    2");
}

// The card form of the plate, with the material and the section put after
// its geometry, is read back as part of a data file; the binary form of the
// same content (internal variables, no displacements) is imported by
// another. Both run one step of 1e-9 and export the set in the binary form:
// the nodes and the elements agree exactly, the Gauss-point values within
// the four digits of the card form's E12.4 (a relative half unit of 5e-4).
TEST(SolagExchangeRun, TheCardFormReadBackGivesTheModelOfTheBinaryForm) {
  tk::tmpdir dir;
  const std::string plate = tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_exchange/plate.dat");
  tk::spit(dir.file("plate.dat"), plate);
  ASSERT_EQ(tk::run_vosk({"plate.dat", "CPU=1"}, dir.path().string()).status, 0);
  std::string head = plate.substr(0, plate.find("GEOMETRY_DEFINITION"));
  const std::string long_time = "TIME: ENDTM = 2.0E-5, NCDLT = 10";
  head.replace(head.find(long_time), long_time.size(), "TIME: ENDTM = 1.0E-9");
  const std::size_t from = plate.find("MATERIAL\n");
  const std::string materials = plate.substr(from, plate.find("SET_DEFINITION") - from);
  const auto export_to = [](const std::string& file) {
    return "EXPORT\nELMSET = 'PLATE'\nFILE = '" + file + "', MATERIAL, INTERNAL\nEND_EXPORT\nEND_STRATEGY\nEND_DATA\n";
  };
  std::string cards = tk::slurp(dir.file("plate.exp"));
  const std::string geometry_end = "END_GEOMETRY_DEFINITION\n";
  cards.insert(cards.find(geometry_end) + geometry_end.size(), materials);
  tk::spit(dir.file("cards.dat"), head + cards + export_to("from_cards.bin"));
  tk::spit(dir.file("binary.dat"), head + "IMPORT\nFILE = 'state.bin', ADD = 0\nEND_IMPORT\n" + export_to("from_binary.bin"));
  for (const char* f : {"cards", "binary"}) {
    const tk::run_result r = tk::run_vosk({std::string(f) + ".dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << f << r.screen << tk::slurp(dir.file(std::string(f) + ".rep"));
  }

  const std::vector<rs::rec> c = rs::records(dir.file("from_cards.bin"));
  const std::vector<rs::rec> b = rs::records(dir.file("from_binary.bin"));
  ASSERT_EQ(c.size(), b.size());
  // The node block: the count record and 16 node records.
  for (std::size_t k = 2; k < 19; ++k) EXPECT_EQ(c[k].b, b[k].b) << "node record " << k;
  const std::vector<rs::rec> cs = solag_block(dir.file("from_cards.bin"));
  const std::vector<rs::rec> bs = solag_block(dir.file("from_binary.bin"));
  ASSERT_EQ(cs.size(), bs.size());
  // Per element: E1, E2 (the count of values), E3 (the values), E4 and E9
  // to E16.
  int compared = 0;
  for (std::size_t e = 0; e < 3; ++e) {
    const std::size_t k = 12 * e;
    ASSERT_LT(k + 2, cs.size());
    EXPECT_EQ(cs[k].b, bs[k].b) << "E1 of element " << e + 1;
    EXPECT_EQ(cs[k + 1].b, bs[k + 1].b) << "E2 of element " << e + 1;
    rs::rec vc = cs[k + 2], vb = bs[k + 2];
    ASSERT_EQ(vc.size(), vb.size());
    while (vb.left() >= 8) {
      const double x = vb.r8(), y = vc.r8();
      EXPECT_NEAR(y, x, 5e-4 * std::abs(x) + 1e-12) << "element " << e + 1;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 3 * 8 * 62);
}

// The export file damaged as a faulty copy would: the materials record
// (the first record of two integers after the 16 node groups of a node
// record and a displacement record each) counts 2147483647 materials, or
// the section's integer properties (four records later) give it
// 2147483647 internal variables a point, which would size every element's
// variables. The import stops at that count, naming the file or the
// section, instead of sizing memory for it.
TEST(SolagExchangeRun, ACountTheFileCannotHoldStopsTheImport) {
  tk::tmpdir dir;
  const std::string cases = std::string(VOSK_CASES_DIR) + "/solag_exchange/";
  for (const char* f : {"plate", "next"}) tk::spit(dir.file(std::string(f) + ".dat"), tk::slurp(cases + f + ".dat"));
  ASSERT_EQ(tk::run_vosk({"plate.dat", "CPU=1"}, dir.path().string()).status, 0);
  const std::string whole = tk::slurp(dir.file("plate.bin"));
  // Records: name, flags, (np, idime, ieulr), 16 x (node, displacement),
  // (nm, ns), the material's integers and reals, the section's integers,
  // its (iprop, rprop); each framed by 4-byte lengths.
  struct damage {
    int record, item;  // the record from 0, the integer in its payload from 0
    std::int32_t was;
    std::string message;
  };
  const damage damages[] = {
      {3 + 32, 0, 1, "IMMTSC: THE IMPORT FILE ./plate.bin IS DAMAGED: MATERIALS 2147483647 DO NOT FIT IN IT"},
      {3 + 32 + 4, 1, 62, "IMPO18: SECTION 1 IS DAMAGED: 2147483647 INTERNAL VARIABLES A POINT"},
  };
  for (const damage& d : damages) {
    SCOPED_TRACE(d.message);
    std::string bin = whole;
    std::size_t at = 0;
    for (int k = 0; k < d.record; ++k) {
      std::int32_t len = 0;
      ASSERT_LE(at + 4, bin.size());
      std::memcpy(&len, bin.data() + at, 4);
      at += std::size_t(len) + 8;
    }
    std::int32_t v = 0;
    ASSERT_LE(at + 8 + 4 * std::size_t(d.item), bin.size());
    std::memcpy(&v, bin.data() + at + 4 + 4 * d.item, 4);
    ASSERT_EQ(v, d.was);
    v = 2147483647;
    std::memcpy(bin.data() + at + 4 + 4 * d.item, &v, 4);
    tk::spit(dir.file("plate.bin"), bin);

    const auto start = std::chrono::steady_clock::now();
    const tk::run_result r = tk::run_vosk({"next.dat", "CPU=1"}, dir.path().string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_LT(seconds, 10.0);
    const std::string log = tk::slurp(dir.file("next.rep"));
    EXPECT_NE(log.find(d.message), std::string::npos) << log;
  }
}
