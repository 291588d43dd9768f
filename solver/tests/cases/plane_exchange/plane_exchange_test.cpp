// Whole runs that hand QUAD4 and TR2D sets between problems through their
// export files. A strip of unit squares (strip.dat) is pulled into the
// plastic range and exports LEFT (QUAD4, 2 x 2 points), RIGHT (QUAD4, one
// point) and TRI (TR2D, Eulerian form, section 7) in the binary form with
// and without internal variables and in the card form. Later problems
// import them plainly, with labels shifted (ADD), numbered in the order of
// the file's node list (FROM) and over sets of their own (OVERWR), or read
// the cards back; each runs a step and exports the sets again, and the
// restart dump of each run holds the points' state.
//
// Both families keep their state incrementally (QUAD4 b^-1, the Eulerian
// TR2D elastic metric), so that a step from rest leaves it as it was: the
// imported sets must give back, by label, the exported connectivity,
// sections, angles and internal variables. The expected records and lines
// are written here from the mesh of strip.dat: the labels of its cards,
// the neighbours of each triangle across its sides, and the renumbering
// rules applied to the exported node lists.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

const std::string px_cases = std::string(VOSK_CASES_DIR) + "/plane_exchange/";

// A set's block of an export file: the node list (labels in file order)
// and the records from B2 on.
struct px_block {
  std::vector<int> nodes;
  std::vector<rs::rec> r;
};

px_block px_set(const std::string& path) {
  std::vector<rs::rec> r = rs::records(path);
  px_block b;
  for (std::size_t k = 2; k < r.size(); ++k) {
    if (r[k].size() != 34) continue;
    rs::rec head = r[k];
    const int type = head.i4();
    if (type != 3 && type != 20) continue;
    rs::rec list = r[k - 1];
    while (list.left() >= 4) b.nodes.push_back(list.i4());
    b.r.assign(r.begin() + long(k) + 1, r.end());
    return b;
  }
  ADD_FAILURE() << "no QUAD4 or TR2D block in " << path;
  return b;
}

std::vector<int> px_ints(rs::rec r, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(r.i4());
  return v;
}

std::vector<double> px_reals(rs::rec r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

// The element and state records of a set: QUAD4 per element B3 (ints) and
// its point records, TR2D per element B3 (ints and the angle) and, with
// itask 1, B4 and B5.
struct px_element {
  std::vector<int> ints;         // position or numel, section, labels
  double angle = 0.0;            // TR2D
  std::vector<double> values;    // every point's values, or gausv
};

std::vector<px_element> px_quad4(const px_block& b, int nelem, int ng, bool state) {
  std::vector<px_element> v;
  std::size_t k = 1;
  for (int e = 0; e < nelem; ++e) {
    px_element x;
    EXPECT_EQ(b.r.at(k).size(), 24u) << "B3 of element " << e + 1;
    x.ints = px_ints(b.r.at(k++), 6);
    for (int g = 0; state && g < ng; ++g) {
      EXPECT_EQ(b.r.at(k).size(), 40u) << "B4 " << g + 1 << " of element " << e + 1;
      for (double d : px_reals(b.r.at(k++))) x.values.push_back(d);
    }
    v.push_back(x);
  }
  // without the state the next record is not a point record (the file's
  // conditions block or its end)
  if (!state) {
    EXPECT_TRUE(k >= b.r.size() || b.r[k].size() != 40u);
  }
  return v;
}

std::vector<px_element> px_tr2d(const px_block& b, int nelem, bool state) {
  std::vector<px_element> v;
  std::size_t k = 1;
  for (int e = 0; e < nelem; ++e) {
    px_element x;
    EXPECT_EQ(b.r.at(k).size(), 40u) << "B3 of element " << e + 1;
    rs::rec b3 = b.r.at(k++);
    for (int i = 0; i < 8; ++i) x.ints.push_back(b3.i4());
    x.angle = b3.r8();
    if (state) {
      EXPECT_EQ(b.r.at(k).size(), 4u);
      rs::rec b4 = b.r.at(k++);
      const int nv = b4.i4();
      if (nv > 0) x.values = px_reals(b.r.at(k++));
      EXPECT_EQ(int(x.values.size()), nv);
    }
    v.push_back(x);
  }
  if (!state) {
    EXPECT_TRUE(k >= b.r.size() || b.r[k].size() != 4u);
  }
  return v;
}

// The labels of strip.dat: the elements' nodes, TR2D with the far vertex
// of the neighbour across each side (opposite vertex 1, 2, 3), 0 on the
// strip's edge.
const std::vector<std::vector<int>> px_left = {{1, 1, 1, 2, 9, 8}, {2, 1, 2, 3, 10, 9}};
const std::vector<std::vector<int>> px_right = {{1, 1, 3, 4, 11, 10}, {2, 1, 4, 5, 12, 11}};
const std::vector<std::vector<int>> px_tri = {
    {1, 7, 5, 6, 13, 14, 12, 0}, {2, 7, 5, 13, 12, 0, 0, 6}, {3, 7, 6, 7, 14, 0, 13, 0}, {4, 7, 6, 14, 13, 0, 5, 7}};

// Labels mapped by the import's rule (0 stays 0): ADD shift, or FROM base
// over the file's node list.
std::vector<std::vector<int>> px_relabel(std::vector<std::vector<int>> e, int shift, const std::vector<int>* list = nullptr,
                                         int base = 0) {
  for (std::vector<int>& x : e)
    for (std::size_t i = 2; i < x.size(); ++i) {
      if (x[i] == 0) continue;
      if (!list) {
        x[i] += shift;
        continue;
      }
      for (std::size_t p = 0; p < list->size(); ++p)
        if ((*list)[p] == x[i]) {
          x[i] = base + int(p);
          break;
        }
    }
  return e;
}

std::vector<std::vector<int>> px_ints_of(const std::vector<px_element>& v) {
  std::vector<std::vector<int>> r;
  for (const px_element& e : v) r.push_back(e.ints);
  return r;
}

// The elements' angles of strip.dat's TRI cards: none given. (An angle
// turns the axes of an Eulerian element's elastic metric with its current
// shape, which an import without the displacements does not carry: the
// imported state would not be at rest.)
const std::vector<double> px_tri_angles = {0.0, 0.0, 0.0, 0.0};

std::vector<double> px_angles(const std::vector<px_element>& v) {
  std::vector<double> a;
  for (const px_element& e : v) a.push_back(e.angle);
  return a;
}

void px_same_values(const std::vector<px_element>& a, const std::vector<px_element>& b, double rel,
                    const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t e = 0; e < a.size(); ++e) {
    ASSERT_EQ(a[e].values.size(), b[e].values.size()) << what << " element " << e + 1;
    for (std::size_t i = 0; i < a[e].values.size(); ++i)
      EXPECT_NEAR(b[e].values[i], a[e].values[i], rel * std::abs(a[e].values[i]) + 1e-12)
          << what << " element " << e + 1 << " value " << i + 1;
  }
}

tk::run_result px_run(const tk::tmpdir& dir, const std::string& name) {
  return tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
}

std::string px_dump(const tk::tmpdir& dir, const std::string& pointer) {
  std::string s = tk::slurp(dir.file(pointer));
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return dir.file(s);
}

// The points' state of the sets in a restart dump: per QUAD4 set rows 5 to
// 9 of every point column (R7), per TR2D set every element's gausv (R9).
std::map<std::string, std::vector<double>> px_dump_state(const std::string& dump) {
  const std::vector<std::string> r = tk::dump_records(dump);
  std::map<std::string, std::vector<double>> out;
  auto real = [](const std::string& rec, std::size_t i) {
    double d = 0.0;
    std::memcpy(&d, rec.data() + 8 * i, 8);
    return d;
  };
  auto integer = [](const std::string& rec, std::size_t i) {
    int v = 0;
    std::memcpy(&v, rec.data() + 4 * i, 4);
    return v;
  };
  for (std::size_t k = 0; k + 3 < r.size(); ++k) {
    const std::string word = r[k].substr(0, 6);
    if (r[k].size() != 36 || (word != "QUAD4 " && word != "TR2D  ")) continue;
    std::string name = r[k].substr(6);
    name.erase(name.find_last_not_of(' ') + 1);
    const int nelem = integer(r[k + 1], 0);
    std::vector<double>& v = out[name];
    if (word == "QUAD4 ") {
      const int ngaus = integer(r[k + 2], 2);
      std::size_t p = k + 4 + std::size_t(nelem);  // R5, then R6 per element
      for (int c = 0; c < nelem * ngaus * ngaus; ++c, ++p)
        for (std::size_t row = 5; row <= 9; ++row) v.push_back(real(r.at(p), row - 1));
      continue;
    }
    std::size_t p = k + 4;  // after R4 and R5 (no requests: no R6)
    for (int e = 0; e < nelem; ++e) {
      const int nvare = integer(r.at(p), 8);
      p += 2;
      if (nvare > 0)
        for (int i = 0; i < nvare; ++i) v.push_back(real(r.at(p), std::size_t(i)));
      if (nvare > 0) ++p;
    }
  }
  return out;
}

}  // namespace

TEST(PlaneExchangeRun, BinaryFilesCarryTheSetsToNewProblems) {
  tk::tmpdir dir;
  for (const char* f : {"strip", "next", "plain", "over"}) {
    tk::spit(dir.file(std::string(f) + ".dat"), tk::slurp(px_cases + f + ".dat"));
    const tk::run_result r = px_run(dir, f);
    ASSERT_EQ(r.status, 0) << f << r.screen << tk::slurp(dir.file(std::string(f) + ".rep"));
  }

  // The first run's files: B2, then per element B3 and with the internal
  // variables ngaus^2 point records (QUAD4) or the count 6 and six values
  // (TR2D); without them the element records alone.
  const px_block left = px_set(dir.file("left.bin")), right = px_set(dir.file("right.bin")),
                 tri = px_set(dir.file("tri.bin"));
  ASSERT_FALSE(left.r.empty());
  ASSERT_FALSE(right.r.empty());
  ASSERT_FALSE(tri.r.empty());
  EXPECT_EQ(px_ints(left.r[0], 4), (std::vector<int>{2, 4, 2, 2}));
  EXPECT_EQ(px_ints(right.r[0], 4), (std::vector<int>{2, 4, 1, 2}));
  {
    rs::rec b2 = tri.r[0];
    ASSERT_EQ(b2.size(), 16u);
    EXPECT_EQ(b2.i4(), 4);
    EXPECT_EQ(b2.r8(), 0.0);
    EXPECT_TRUE(b2.l4());  // EULFRM
  }
  const std::vector<px_element> l0 = px_quad4(left, 2, 4, true), r0 = px_quad4(right, 2, 1, true),
                                t0 = px_tr2d(tri, 4, true);
  EXPECT_EQ(px_ints_of(l0), px_left);
  EXPECT_EQ(px_ints_of(r0), px_right);
  EXPECT_EQ(px_ints_of(t0), px_tri);
  // pulled into the plastic range: every point's plastic strain (QUAD4 row
  // 9, TR2D the sixth value) above 1 % (the nominal strain is 3.3 %)
  for (const std::vector<px_element>* v : {&l0, &r0})
    for (const px_element& e : *v)
      for (std::size_t g = 4; g < e.values.size(); g += 5) EXPECT_GT(e.values[g], 0.01);
  for (const px_element& e : t0) {
    ASSERT_EQ(e.values.size(), 6u);
    EXPECT_GT(e.values[5], 0.01);
  }
  const px_block left_plain = px_set(dir.file("left_plain.bin")), tri_plain = px_set(dir.file("tri_plain.bin"));
  EXPECT_EQ(px_ints_of(px_quad4(left_plain, 2, 4, false)), px_left);
  EXPECT_EQ(px_ints_of(px_tr2d(tri_plain, 4, false)), px_tri);

  // Imported with their state (next.dat): LEFT as it was, RIGHT shifted by
  // 1000, TRI numbered from 2000 over its node list; its neighbours are
  // found anew among the renumbered nodes. The state is the exported one.
  const std::vector<px_element> l1 = px_quad4(px_set(dir.file("left_again.bin")), 2, 4, true);
  const std::vector<px_element> r1 = px_quad4(px_set(dir.file("right_again.bin")), 2, 1, true);
  const std::vector<px_element> t1 = px_tr2d(px_set(dir.file("tri_again.bin")), 4, true);
  EXPECT_EQ(px_ints_of(l1), px_left);
  EXPECT_EQ(px_ints_of(r1), px_relabel(px_right, 1000));
  EXPECT_EQ(tri.nodes, (std::vector<int>{5, 6, 7, 12, 13, 14}));
  EXPECT_EQ(px_ints_of(t1), px_relabel(px_tri, 0, &tri.nodes, 2000));
  EXPECT_EQ(px_ints_of(t1)[0], (std::vector<int>{1, 7, 2000, 2001, 2004, 2005, 2003, 0}));
  EXPECT_EQ(px_angles(t0), px_tri_angles);
  EXPECT_EQ(px_angles(t1), px_tri_angles);
  px_same_values(l0, l1, 1e-12, "LEFT imported");
  px_same_values(r0, r1, 1e-12, "RIGHT imported");
  px_same_values(t0, t1, 1e-12, "TRI imported");

  // The dumps of the two runs hold the same points' state.
  const auto d0 = px_dump_state(px_dump(dir, "strip.@1.rsf"));
  const auto d1 = px_dump_state(px_dump(dir, "next.@1.rsf"));
  for (const char* s : {"LEFT", "RIGHT", "TRI"}) {
    ASSERT_TRUE(d0.count(s) && d1.count(s)) << s;
    const std::vector<double>& a = d0.at(s);
    const std::vector<double>& b = d1.at(s);
    EXPECT_EQ(a.size(), std::string(s) == "LEFT" ? 40u : std::string(s) == "RIGHT" ? 10u : 24u) << s;
    ASSERT_EQ(a.size(), b.size()) << s;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 1e-12 * std::abs(a[i]) + 1e-15) << s << " " << i;
  }

  // Imported without their state (plain.dat): LEFT numbered from 101 over
  // its node list 1, 2, 3, 8, 9, 10, TRI shifted by 500; the points start
  // from rest (b^-1 = I, no plastic strain).
  EXPECT_EQ(left_plain.nodes, (std::vector<int>{1, 2, 3, 8, 9, 10}));
  const std::vector<px_element> l2 = px_quad4(px_set(dir.file("left_plain_again.bin")), 2, 4, true);
  const std::vector<px_element> t2 = px_tr2d(px_set(dir.file("tri_plain_again.bin")), 4, true);
  EXPECT_EQ(px_ints_of(l2), (std::vector<std::vector<int>>{{1, 1, 101, 102, 105, 104}, {2, 1, 102, 103, 106, 105}}));
  EXPECT_EQ(px_ints_of(t2), px_relabel(px_tri, 500));
  EXPECT_EQ(px_angles(t2), px_tri_angles);
  const double rest3[5] = {1, 1, 0, 1, 0}, rest20[6] = {1, 1, 0, 1, 0, 0};
  for (const px_element& e : l2)
    for (std::size_t i = 0; i < e.values.size(); ++i) EXPECT_NEAR(e.values[i], rest3[i % 5], 1e-12);
  for (const px_element& e : t2) {
    ASSERT_EQ(e.values.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(e.values[i], rest20[i], 1e-12);
  }

  // Imported over sets of the model's own (over.dat): the elements stay,
  // the state is the file's.
  const std::vector<px_element> l3 = px_quad4(px_set(dir.file("left_over.bin")), 2, 4, true);
  const std::vector<px_element> r3 = px_quad4(px_set(dir.file("right_over.bin")), 2, 1, true);
  const std::vector<px_element> t3 = px_tr2d(px_set(dir.file("tri_over.bin")), 4, true);
  EXPECT_EQ(px_ints_of(l3), px_left);
  EXPECT_EQ(px_ints_of(r3), px_right);
  EXPECT_EQ(px_ints_of(t3), px_tri);
  EXPECT_EQ(px_angles(t3), px_tri_angles);
  px_same_values(l0, l3, 1e-12, "LEFT overwritten");
  px_same_values(r0, r3, 1e-12, "RIGHT overwritten");
  px_same_values(t0, t3, 1e-12, "TRI overwritten");
  const auto d3 = px_dump_state(px_dump(dir, "over.@2.rsf"));
  ASSERT_TRUE(d3.count("TRI"));
  ASSERT_EQ(d3.at("TRI").size(), d0.at("TRI").size());
  for (std::size_t i = 0; i < d0.at("TRI").size(); ++i)
    EXPECT_NEAR(d3.at("TRI")[i], d0.at("TRI")[i], 1e-12 * std::abs(d0.at("TRI")[i]) + 1e-15) << i;

  // An overwrite that names no set of the model stops the import.
  tk::spit(dir.file("missing.dat"),
           "TITLE: Overwrite of a set that is not there\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
           "TIME: ENDTM = 1.0E-9\nOUTPUT: TOUTD = 1.0\nEND_CONTROL\nIMPORT\n"
           "FILE = 'tri.bin', OVERWR, ADD = 0\nEND_IMPORT\nEND_STRATEGY\nEND_DATA\n");
  const tk::run_result m = px_run(dir, "missing");
  EXPECT_EQ(m.status, 1) << m.screen;
  EXPECT_NE(tk::slurp(dir.file("missing.rep")).find(" Old set to overwrite does not exist"), std::string::npos);
}

// The card form of each set, with the material and section blocks put after
// its geometry, is read back as a data file of its own: the set and element
// cards by the set input, the block of internal variables by INIGAU
// (GAUSS_INITIALIZATION read as GAUSSI, END_INTERNAL as ENDINT). Each run
// steps once from rest and exports the set in the binary form: the elements
// as exported, the state within the four digits of the cards' E12.4 (a
// relative half unit of 5e-4).
TEST(PlaneExchangeRun, TheCardFormIsReadBackByTheSetInputAndInigau) {
  tk::tmpdir dir;
  const std::string strip = tk::slurp(px_cases + "strip.dat");
  tk::spit(dir.file("strip.dat"), strip);
  const tk::run_result first = px_run(dir, "strip");
  ASSERT_EQ(first.status, 0) << first.screen;

  // The card lines, column for column.
  const std::vector<std::string> tri = tk::lines_of(dir.file("tri.exp"));
  const std::vector<std::string> left = tk::lines_of(dir.file("left.exp"));
  const std::vector<std::string> right = tk::lines_of(dir.file("right.exp"));
  auto after = [](const std::vector<std::string>& l, const std::string& line, std::size_t n) {
    std::size_t k = 0;
    while (k < l.size() && l[k] != line) ++k;
    EXPECT_LT(k + n, l.size()) << line;
    return k + n < l.size() ? std::vector<std::string>(l.begin() + long(k), l.begin() + long(k + n))
                            : std::vector<std::string>{};
  };
  EXPECT_EQ(after(tri, "  ELS_NAME:TRI  ELM_TYPE: TR2D   NELEM:      4", 6),
            (std::vector<std::string>{"  ELS_NAME:TRI  ELM_TYPE: TR2D   NELEM:      4",
                                      "          NREQS = 0   ANGLE:   0.0000E+00  EULFRM NOSWAP ",
                                      "      1  7         5      6     13  0.0000E+00",
                                      "      2  7         5     13     12  0.0000E+00",
                                      "      3  7         6      7     14  0.0000E+00",
                                      "      4  7         6     14     13  0.0000E+00"}));
  const std::vector<std::string> iv = after(tri, "INTERNAL_VARIABLES", 10);
  ASSERT_EQ(iv.size(), 10u);
  EXPECT_EQ(iv[1], "         1");
  EXPECT_EQ(iv[2].substr(0, 5), "    0");
  EXPECT_EQ(iv[2].size(), 5u + 6u * 12u);
  EXPECT_EQ(iv[9], "END_INTERNAL");
  EXPECT_EQ(after(left, "  ELS_NAME:LEFT  ELM_TYPE: QUAD4  NELEM:      2", 4),
            (std::vector<std::string>{"  ELS_NAME:LEFT  ELM_TYPE: QUAD4  NELEM:      2",
                                      "          NREQS = 0   NNODE:   4 NGAUS =    2 TYPE:   2",
                                      "      1  1         1      2      9      8",
                                      "      2  1         2      3     10      9"}));
  // a line per point, numbered from 1 in each element
  const std::vector<std::string> lp = after(left, "INTERNAL", 12);
  ASSERT_EQ(lp.size(), 12u);
  EXPECT_EQ(lp[1], "IELEM =         1");
  EXPECT_EQ(lp[5].substr(0, 5), "GP: 4");
  EXPECT_EQ(lp[5].size(), 5u + 5u * 12u);
  EXPECT_EQ(lp[6], "IELEM =         2");
  EXPECT_EQ(lp[7].substr(0, 5), "GP: 1");
  EXPECT_EQ(lp[11], "END_INTERNAL");
  const std::vector<std::string> rp = after(right, "INTERNAL", 6);
  ASSERT_EQ(rp.size(), 6u);
  EXPECT_EQ(rp[3], "IELEM =         2");
  EXPECT_EQ(rp[5], "END_INTERNAL");

  std::string head = strip.substr(strip.find("TITLE:"));
  head = head.substr(0, head.find("GEOMETRY_DEFINITION"));
  const std::string long_time = "TIME: ENDTM = 4.0, NCDLT = 10, DTSCAL = 0.8";
  head.replace(head.find(long_time), long_time.size(), "TIME: ENDTM = 1.0E-9");
  const std::size_t from = strip.find("MATERIAL\n");
  const std::string materials = strip.substr(from, strip.find("SET_DEFINITION") - from);
  for (const char* s : {"left", "right", "tri"}) {
    const std::string set(s);
    std::string name = set;
    for (char& c : name) c = char(std::toupper(c));
    std::string cards = tk::slurp(dir.file(set + ".exp"));
    const std::string geometry_end = "END_GEOMETRY_DEFINITION\n";
    cards.insert(cards.find(geometry_end) + geometry_end.size(), materials);
    tk::spit(dir.file(set + "_cards.dat"), head + cards + "EXPORT\nELMSET = '" + name + "'\nFILE = '" + set +
                                               "_cards.bin', INTERNAL\nEND_EXPORT\nEND_STRATEGY\nEND_DATA\n");
    const tk::run_result r = px_run(dir, set + "_cards");
    ASSERT_EQ(r.status, 0) << set << r.screen << tk::slurp(dir.file(set + "_cards.rep"));
  }
  const px_block l = px_set(dir.file("left.bin")), r = px_set(dir.file("right.bin")), t = px_set(dir.file("tri.bin"));
  const std::vector<px_element> l0 = px_quad4(l, 2, 4, true), r0 = px_quad4(r, 2, 1, true), t0 = px_tr2d(t, 4, true);
  const std::vector<px_element> l1 = px_quad4(px_set(dir.file("left_cards.bin")), 2, 4, true);
  const std::vector<px_element> r1 = px_quad4(px_set(dir.file("right_cards.bin")), 2, 1, true);
  const std::vector<px_element> t1 = px_tr2d(px_set(dir.file("tri_cards.bin")), 4, true);
  EXPECT_EQ(px_ints_of(l1), px_left);
  EXPECT_EQ(px_ints_of(r1), px_right);
  EXPECT_EQ(px_ints_of(t1), px_tri);
  EXPECT_EQ(px_angles(t1), px_tri_angles);
  px_same_values(l0, l1, 5e-4, "LEFT from cards");
  px_same_values(r0, r1, 5e-4, "RIGHT from cards");
  px_same_values(t0, t1, 5e-4, "TRI from cards");
}
