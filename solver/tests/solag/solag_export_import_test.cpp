// The SOLAG block of the export file: the binary records without and with
// internal variables and in the springback reverse form, the cards of a
// two-element set against a file written by hand, and the import of the
// records into a new set (labels renumbered FROM and ADD, the geometry
// computed afterwards) and over the set they came from, with its stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/gvar_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "solag/ele18_db.h"
#include "solag/exchange18.h"
#include "solag/geometry18.h"
#include "solag_exchange_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr int x18_import_unit = 71;

class SolagExchange : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    fio::close(x18_import_unit);
    deck.reset();
    spb_db::spbrvs = false;
    gvar_db::overw = gvar_db::inter = gvar_db::renum = gvar_db::seque = false;
    gvar_db::lab1 = 0;
  }
  // A stop closes the run log: each stop case starts from a fresh deck.
  void fresh() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    tk::solag_exchange_model();
  }
  // The fixture's set with every node (element 12 gets its node back), the
  // first node labelled 17.
  ele18_set& exported_set() {
    ele18_set& s = tk::solag_exchange_set();
    s.pelems(2).p->lnods(4) = 12;
    npo_db::label(1) = 17;
    return s;
  }
  std::string write(const ele18_set& s, bool ascii, int itask, const std::string& name) {
    const std::string path = deck->dir().file(name);
    const int unit = ascii ? 10 : 46;
    fio::open_options o{.f = ascii ? fio::form::formatted : fio::form::unformatted, .st = fio::status::replace};
    EXPECT_EQ(fio::open(unit, path, o), 0);
    expo18(s, ascii, itask);
    EXPECT_EQ(fio::close(unit), 0);
    return path;
  }
  // The file on the import unit with B1 taken, as the import driver leaves
  // it; section 5 of the file is section 5 of the model.
  void open_import(const std::string& path, bool inter, bool overw) {
    fio::close(x18_import_unit);
    ASSERT_EQ(fio::open(x18_import_unit, path,
                        {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    ASSERT_EQ(fio::skip_record(x18_import_unit), 0);
    gvar_db::fimpo = x18_import_unit;
    gvar_db::inter = inter;
    gvar_db::overw = overw;
    mat_dba::snn = imat(2, 1);
    mat_dba::snn(1, 1) = 5;
    mat_dba::snn(2, 1) = 5;
  }
  tk::stop_info import(const std::string& name) {
    return tk::catch_stop([&] { inpd18("IMPORT", 0, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 1;
};

const std::vector<std::size_t> tail_sizes = {4, 4, 4, 4, 1, 48, 16, 8};

}  // namespace

TEST_F(SolagExchange, BinaryRecordsWithoutAndWithInternalVariables) {
  const ele18_set& s = exported_set();
  // Without: B1, B2, then E1 and E9 to E16 of each element.
  std::vector<std::string> r = tk::dump_records(write(s, false, 0, "a.bin"));
  std::vector<std::size_t> sizes = {4, 40};
  for (int k = 0; k < 3; ++k) {
    sizes.push_back(64);
    sizes.insert(sizes.end(), tail_sizes.begin(), tail_sizes.end());
  }
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
  EXPECT_EQ(tk::solag_ints(r[0]), std::vector<int>{18});
  EXPECT_EQ(tk::solag_ints(r[1], 0, 2), (std::vector<int>{3, 8}));
  EXPECT_EQ(tk::solag_reals(r[1], 8, 3), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(tk::solag_ints(r[1], 32, 2), (std::vector<int>{-1, -1}));
  // numel, the section number (not the position), the node labels.
  EXPECT_EQ(tk::solag_ints(r[2], 0, 10), (std::vector<int>{11, 5, 17, 102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(tk::solag_reals(r[2], 40, 3),
            std::vector<double>(s.pelems(1).p->angle.data(), s.pelems(1).p->angle.data() + 3));
  // E9 gauss, E10 active of the inactive element 12, its level byte and child.
  EXPECT_EQ(tk::solag_item<int>(r[12], 0), 0);
  EXPECT_EQ(tk::solag_item<int>(r[13], 0), 0);
  EXPECT_EQ(r[16], std::string(1, '\1'));
  EXPECT_EQ(tk::solag_ints(r[18]), (std::vector<int>{3, 0, 0, 0}));

  // With: E2, E3 of the 5 stored variables, E4 to E8 of element 11; E2 0
  // and E4 false for the others.
  r = tk::dump_records(write(s, false, 1, "b.bin"));
  sizes = {4, 40, 64, 4, 320, 4, 576, 384, 128, 8};
  sizes.insert(sizes.end(), tail_sizes.begin(), tail_sizes.end());
  for (int k = 0; k < 2; ++k) {
    sizes.insert(sizes.end(), {64, 4, 4});
    sizes.insert(sizes.end(), tail_sizes.begin(), tail_sizes.end());
  }
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
  const ele18& a = *s.pelems(1).p;
  EXPECT_EQ(tk::solag_item<int>(r[3], 0), 5);
  EXPECT_EQ(tk::solag_item<double>(r[4], 8 * (5 * 6 + 2)), a.gausv(3, 7));
  EXPECT_EQ(tk::solag_item<int>(r[5], 0), -1);
  EXPECT_EQ(tk::solag_item<double>(r[9], 0), a.press0);
  EXPECT_EQ(tk::solag_ints(r[18], 0, 1), std::vector<int>{12});
  EXPECT_EQ(tk::solag_ints(r[19]), std::vector<int>{0});
  EXPECT_EQ(tk::solag_ints(r[20]), std::vector<int>{0});
}

TEST_F(SolagExchange, TheSpringbackReverseFormWritesSevenValuesAPoint) {
  ele18_set& s = exported_set();
  // Element 11: stint(k) = 80000 k over gm = 40000 gives 2 k; its five
  // variables are 0.5. Element 13 has no gausv.
  ele18& a = *s.pelems(1).p;
  ele18& c = *s.pelems(3).p;
  for (int g = 1; g <= 8; ++g)
    for (int k = 1; k <= 6; ++k) {
      a.stint(k, g) = 80000.0 * k;
      c.stint(k, g) = -40000.0 * g;
    }
  a.gausv.fill(0.5);
  spb_db::spbrvs = true;
  const std::vector<std::string> r = tk::dump_records(write(s, false, 1, "a.bin"));
  EXPECT_EQ(tk::solag_item<int>(r[3], 0), 7);
  ASSERT_EQ(r[4].size(), 7u * 8u * 8u);
  for (int g = 0; g < 8; ++g)
    EXPECT_EQ(tk::solag_reals(r[4], std::size_t(56 * g), 7), (std::vector<double>{2.5, 4.5, 6.5, 8.5, 10.5, 12, 0}));
  // E2 of element 13, after element 11 (8 + 8 records) and element 12,
  // whose inactive state is exported too (4 + 8).
  const std::size_t c2 = 2 + 16 + 12 + 1;
  EXPECT_EQ(tk::solag_item<int>(r[c2], 0), 7);
  EXPECT_EQ(tk::solag_reals(r[c2 + 1], 56 * 2, 7), (std::vector<double>{-3, -3, -3, -3, -3, -3, 0}));

  // A layered section has no base material, so no shear modulus.
  mat_dba::section& layered = tk::solag_section(6, 0, nullptr);
  (void)layered;
  c.matno = 2;
  const tk::stop_info st = tk::catch_stop([&] { write(s, false, 1, "b.bin"); });
  EXPECT_EQ(st.message, "EXPO18: springback reverse form needs a single-material section");
}

TEST_F(SolagExchange, TheCardsOfATwoElementSet) {
  // Elements 7 and 12 on the two boxes, 4 points, Green strains; node 16
  // is labelled 12345678, wider than the other labels, which its field
  // still holds with a blank before it. Two lines an element and the
  // options on two, continued by "/"; a point's values six a line.
  ele18_set& s = tk::solag_hex_set("PAIR", {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}});
  npo_db::label(16) = 12345678;
  s.ngaus = 4;
  s.small = true;
  for (int i = 1; i <= 3; ++i) s.angdf(i) = 10.0 * i;
  ele18& a = *s.pelems(1).p;
  ele18& b = *s.pelems(2).p;
  a.numel = 7;
  b.numel = 12;
  b.angle(1) = 45.0;
  b.angle(2) = -1.5;
  b.angle(3) = 0.00123;
  a.gausv.allocate(2, 4);
  for (int g = 1; g <= 4; ++g)
    for (int i = 1; i <= 2; ++i) a.gausv(i, g) = i + 0.5 * g;
  b.exist_gsp0 = true;
  b.g0.allocate(3, 3, 4);
  b.stran0.allocate(6, 4);
  b.tstran0.allocate(2, 4);
  for (int g = 1; g <= 4; ++g) {
    b.g0(1, 1, g) = 0.5 * g;
    b.stran0(1, g) = -0.001 * g;
    b.tstran0(2, g) = 1e-5;
  }
  b.press0 = 123.456;

  const std::string z = "  0.0000E+00";
  std::vector<std::string> want = {
      "  ELS_NAME:PAIR  ELM_TYPE: SOLAG  NELEM:      2",
      "          NREQS = 0  NNODE = 8  NGAUS = 4  SMALL /",
      "          ALPHA =  0.1000E+02  BETA =  0.2000E+02  GAMMA =  0.3000E+02",
      "         7     5        101        102        103        104 /",
      "        105        106        107        108" + z + z + z,
      "        12     5        201        202        203        204 /",
      "        205        206        207   12345678  0.4500E+02 -0.1500E+01  0.1230E-02",
  };
  std::vector<std::string> lines = tk::lines_of(write(s, true, 0, "a.dat"));
  EXPECT_EQ(lines, want);

  want = {"INTERNAL_VARIABLES",
          "         7  NVARE = 2",
          "    1  0.1500E+01  0.2500E+01",
          "    2  0.2000E+01  0.3000E+01",
          "    3  0.2500E+01  0.3500E+01",
          "    4  0.3000E+01  0.4000E+01",
          "END_INTERNAL",
          "INTERNAL_g0_VARIABLES",
          "        12",
          "    1  0.5000E+00" + z + z + z + z + z + " /",
          "     " + z + z + z,
          "    2  0.1000E+01" + z + z + z + z + z + " /",
          "     " + z + z + z,
          "    3  0.1500E+01" + z + z + z + z + z + " /",
          "     " + z + z + z,
          "    4  0.2000E+01" + z + z + z + z + z + " /",
          "     " + z + z + z,
          "        12",
          "    1 -0.1000E-02" + z + z + z + z + z,
          "    2 -0.2000E-02" + z + z + z + z + z,
          "    3 -0.3000E-02" + z + z + z + z + z,
          "    4 -0.4000E-02" + z + z + z + z + z,
          "    1" + z + "  0.1000E-04",
          "    2" + z + "  0.1000E-04",
          "    3" + z + "  0.1000E-04",
          "    4" + z + "  0.1000E-04",
          "        12  0.1235E+03",
          "END_INTERNAL_g0"};
  lines = tk::lines_of(write(s, true, 1, "b.dat"));
  EXPECT_EQ(lines, want);
}

TEST_F(SolagExchange, ANewSetTakesTheElementsAndItsGeometryComesAfter) {
  const ele18_set& s = exported_set();
  const std::string plain = write(s, false, 0, "a.bin");
  const std::string inter = write(s, false, 1, "b.bin");

  // Without internal variables: labels, nodes, sections, angles and the
  // refinement data; gauss false although the file says true.
  open_import(plain, false, false);
  ASSERT_FALSE(import("COPY").stopped);
  EXPECT_EQ(nelms, 2);
  ele18_set* copy = tk::solag_set("COPY");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->nelem, 3);
  EXPECT_EQ(copy->ngaus, 8);
  EXPECT_EQ(copy->nreqs, 0);
  EXPECT_TRUE(copy->shell && copy->small);
  EXPECT_FALSE(copy->stabl || copy->gauss || copy->check);
  EXPECT_EQ(copy->locax, 0);
  EXPECT_EQ(copy->btscal, 1.0);
  for (int p = 1; p <= 3; ++p) {
    const ele18& e = *copy->pelems(p).p;
    const ele18& o = *s.pelems(p).p;
    EXPECT_EQ(e.numel, o.numel);
    EXPECT_EQ(e.matno, 1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.lnods(i), o.lnods(i));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.angle(i), o.angle(i));
    EXPECT_FALSE(e.gauss);
    EXPECT_EQ(e.active, o.active);
    EXPECT_EQ(e.split, o.split);
    EXPECT_EQ(e.isabletobesplit, o.isabletobesplit);
    EXPECT_EQ(e.reflevel, o.reflevel);
    EXPECT_EQ(e.reflength, o.reflength);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(e.neighbors(1, f), o.neighbors(1, f));
    EXPECT_EQ(e.children(1), o.children(1));
    EXPECT_TRUE(e.nfdas.allocated() && e.jacin.allocated());
    EXPECT_FALSE(e.gausv.allocated() || e.exist_gsp0);
  }
  EXPECT_EQ(copy->ic_inverseconnectivity(3, 12), 3);  // node 12 in element 13, position 3

  // The initial geometry of the 2 x 2 x 1 boxes: 8 points of volume 0.5.
  int istop = 0;
  gaus18(*copy, istop);
  EXPECT_EQ(istop, 0);
  for (int p : {1, 3}) {
    double v = 0.0;
    for (int g = 1; g <= 8; ++g) v += copy->pelems(p).p->dvol(g);
    EXPECT_NEAR(v, 4.0, 1e-12);
  }

  // With internal variables: the five stored rows of the section's seven
  // (rows 6 and 7 zero) and the reference offsets.
  open_import(inter, true, false);
  ASSERT_FALSE(import("COPY2").stopped);
  const ele18& a = *tk::solag_set("COPY2")->pelems(1).p;
  const ele18& o = *s.pelems(1).p;
  ASSERT_TRUE(a.gausv.allocated());
  EXPECT_EQ(a.gausv.size(1), 7);
  EXPECT_EQ(a.gausv.size(2), 8);
  for (int g = 1; g <= 8; ++g) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(a.gausv(i, g), o.gausv(i, g));
    EXPECT_EQ(a.gausv(6, g), 0.0);
    EXPECT_EQ(a.gausv(7, g), 0.0);
  }
  ASSERT_TRUE(a.exist_gsp0 && a.g0.allocated() && a.stran0.allocated() && a.tstran0.allocated());
  for (std::ptrdiff_t k = 0; k < a.g0.size(); ++k) EXPECT_EQ(a.g0.flat(k), o.g0.flat(k));
  for (std::ptrdiff_t k = 0; k < a.stran0.size(); ++k) EXPECT_EQ(a.stran0.flat(k), o.stran0.flat(k));
  EXPECT_EQ(a.press0, o.press0);
  EXPECT_FALSE(tk::solag_set("COPY2")->pelems(3).p->gausv.allocated());
}

TEST_F(SolagExchange, AnInactiveElementKeepsANodeTheFileLacksAsZero) {
  // Element 12 (inactive) lost its node 4, exported as label 0.
  const ele18_set& s = tk::solag_exchange_set();
  const std::string path = write(s, false, 0, "a.bin");
  open_import(path, false, false);
  ASSERT_FALSE(import("COPY").stopped);
  const ele18& b = *tk::solag_set("COPY")->pelems(2).p;
  EXPECT_FALSE(b.active);
  EXPECT_EQ(b.lnods(4), 0);
  EXPECT_EQ(b.lnods(5), 13);
}

TEST_F(SolagExchange, RenumberedLabelsFromAndAdd) {
  const ele18_set& s = exported_set();
  const std::string path = write(s, false, 0, "a.bin");
  // The exported node list: 17, 102 .. 108, 201 .. 208.
  meshmo_db::numpo = 16;
  meshmo_db::nodset = ivec(16);
  for (int k = 1; k <= 16; ++k) meshmo_db::nodset(k) = npo_db::label(k);

  // FROM 1000 (lab1 999): the label at position p becomes 999 + p, so the
  // fifth (105) becomes 1004, node 5 of a model labelled 1000 to 1015.
  for (int k = 1; k <= 16; ++k) npo_db::label(k) = 999 + k;
  open_import(path, false, false);
  gvar_db::renum = true;
  gvar_db::seque = true;
  gvar_db::lab1 = 999;
  ASSERT_FALSE(import("FROM").stopped);
  const ele18& f = *tk::solag_set("FROM")->pelems(1).p;
  EXPECT_EQ(npo_db::label(f.lnods(5)), 1004);
  EXPECT_EQ(npo_db::label(f.lnods(1)), 1000);

  // ADD 1000: 17 becomes 1017, 102 becomes 1102.
  for (int k = 1; k <= 16; ++k) npo_db::label(k) = meshmo_db::nodset(k) + 1000;
  open_import(path, false, false);
  gvar_db::renum = true;
  gvar_db::seque = false;
  gvar_db::lab1 = 1000;
  ASSERT_FALSE(import("ADD").stopped);
  const ele18& d = *tk::solag_set("ADD")->pelems(1).p;
  EXPECT_EQ(npo_db::label(d.lnods(1)), 1017);
  EXPECT_EQ(npo_db::label(d.lnods(2)), 1102);
}

TEST_F(SolagExchange, AnExistingSetTakesTheStateAndKeepsItsTopology) {
  ele18_set& s = exported_set();
  const std::string path = write(s, false, 1, "a.bin");
  ele18& a = *s.pelems(1).p;
  ele18& c = *s.pelems(3).p;
  const rmat gausv = a.gausv;
  const rarr3 g0 = a.g0;
  const int lnod5 = a.lnods(5);
  // What the import must replace or keep: another label and angle, other
  // variables and offsets, element 13 with variables the file lacks and
  // its geometry not yet computed.
  a.numel = 21;
  a.angle(1) = 99.0;
  a.gausv.fill(9.0);
  a.g0.fill(0.0);
  c.gausv.allocate(7, 8);
  c.gauss = false;
  open_import(path, true, true);
  ASSERT_FALSE(import("BLOCK").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(ele18_db::head.get(), &s);
  EXPECT_FALSE(s.next);
  EXPECT_NE(deck->run_log().find(" import set element label changed from     21 to     11\n"), std::string::npos);
  EXPECT_EQ(a.numel, 21);
  EXPECT_EQ(a.angle(1), 99.0);
  EXPECT_EQ(a.lnods(5), lnod5);
  for (std::ptrdiff_t k = 0; k < gausv.size(); ++k) EXPECT_EQ(a.gausv.flat(k), gausv.flat(k));
  for (std::ptrdiff_t k = 0; k < g0.size(); ++k) EXPECT_EQ(a.g0.flat(k), g0.flat(k));
  EXPECT_FALSE(c.gausv.allocated());  // E2 0: the element loses its variables
  EXPECT_FALSE(c.gauss);              // its own flag: its geometry is still to come
  EXPECT_TRUE(a.gauss);
  EXPECT_EQ(s.nreqs, 2);
  EXPECT_EQ(s.narch, 21);
  EXPECT_TRUE(s.stabl);
}

TEST_F(SolagExchange, ImportStops) {
  struct stop_case {
    std::string what;
    int itask;   // of the export
    bool inter;  // of the import
    std::string message;
  };
  const stop_case cases[] = {
      {"section", 0, false, "IMPO18: section id not found"},
      {"nvare", 1, true, "error in NVARE: number of internal variables"},
      {"node", 0, false, "IMPO18: NODE LABEL OF AN ELEMENT NOT FOUND: 105"},
      {"inter on", 0, true, "IMPO18: export file does not match the IMPORT block"},
      {"inter off", 1, false, "IMPO18: export file does not match the IMPORT block"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const ele18_set& s = exported_set();
    const std::string path = write(s, false, c.itask, "a.bin");
    open_import(path, c.inter, false);
    if (c.what == "section") mat_dba::snn(1, 1) = 4;
    if (c.what == "nvare") mat_dba::psecs(1).p->iprop(2) = 3;
    if (c.what == "node")
      for (int k = 5; k <= 16; ++k) npo_db::label(k) += 1000;
    const tk::stop_info st = import("COPY");
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, c.message);
  }
}
