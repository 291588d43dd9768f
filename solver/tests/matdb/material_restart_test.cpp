// The restart sections of the material database: a dump read back and dumped
// again is byte-identical, every material and section keeps its position,
// curve names, temperatures and each material's stress-strain table survive,
// the record layout is the documented one, and a damaged file stops the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// Replacing an existing file lets a test write the same path twice, as the empty-database and
// damaged-file tests do.
const fio::open_options write_new{fio::form::unformatted, fio::status::replace};
const fio::open_options read_old{fio::form::unformatted, fio::status::old, fio::position::rewind,
                                 fio::action::read};

// Material numbers 5 and 8 differ from positions 1 and 2, so mixing up number and position shows.
// One curve ends rising and the other falling, and the second material gives SHEAR and BULK in
// place of YOUNG.
const std::string material_restart_test_block =
    "MATERIAL\n"
    "DEFINITION: MATNO = 5, MATYPE = 20\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "CURVED\n"
    "DEFINITION: 'AXIAL_FORCE', NUMPTS = 3\n"
    "VALUEX = 0, VALUEY = 0\n"
    "VALUEX = 1, VALUEY = 100\n"
    "VALUEX = 2, VALUEY = 150\n"
    "DEFINITION: 'SOFTENING', NUMPTS = 2\n"
    "VALUEX = 0, VALUEY = 100\n"
    "VALUEX = 1, VALUEY = 50\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 8, MATYPE = 8\n"
    "SHEAR = 80, BULK = 200, DENS = 1E-9, VISCO = 0.5\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

// Builds the straight line y = y0 (1 + x) through x = 0, 1 and 30, so the slope is y0 at every
// point and the value at x = 1 is 2 y0.
std::unique_ptr<curve> make_curve(const std::string& name, double temp, double y0) {
  auto c = std::make_unique<curve>();
  c->name = name;
  c->temp = temp;
  c->np = 3;
  c->val.allocate(3, 3);
  const double x[3] = {0, 1, 30};
  for (int j = 1; j <= 3; ++j) {
    c->val(1, j) = x[j - 1];
    c->val(2, j) = y0 * (1 + x[j - 1]);
    c->val(3, j) = y0;
  }
  return c;
}

// A thermo-plastic material built by hand: a modulus curve and two
// stress-strain curves at given temperatures, its own table, no propp.
mater* add_thermal_material(int matno, double t1, double t2, double y0) {
  auto m = ini_mat();
  m->matno = matno;
  m->mtype = 4;
  m->matdef(3) = 2;
  // Codes 9, 10 and 11 are the lengths of prope, propp and props and must match the arrays
  // allocated below: 3 + 0 + 2 reals give the 40-byte property record checked in RecordLayout.
  m->matdef(9) = 3;
  m->matdef(10) = 0;
  m->matdef(11) = 2;
  m->prope = rvec(3);
  m->prope(1) = 70000;
  m->props = rvec(2);
  m->props(1) = 900;
  m->props(2) = 237;
  // The modulus curve goes in first, so the stress-strain curves start at position 2, which the
  // lookup after a restart expects.
  add_cur(make_curve("YOUNG", 0, 70000), m->chead, m->ctail);
  add_cur(make_curve("STRESS-STRAIN", t1, y0), m->chead, m->ctail);
  add_cur(make_curve("STRESS-STRAIN", t2, y0 / 2), m->chead, m->ctail);
  m->matdef(12) = 3;
  // ncurv counts all three curves, sscur just the two stress-strain ones; sstmp lists their
  // temperatures in the order the curves were added.
  m->ncurv = 3;
  m->sscur = 2;
  m->sstmp = rvec(2);
  m->sstmp(1) = t1;
  m->sstmp(2) = t2;
  // The pointer is taken before the move, since m must not be used once it has been handed to the
  // list.
  mater* raw = m.get();
  add_mat(std::move(m), mhead, mtail);
  ++numats;
  return raw;
}

// Appends a section whose values encode its number: section 1 gets iprop(5) = 10 + 5 = 15 and
// rprop(4) = 1 + 0.25 * 4 = 2. A negative mabas skips the material search; otherwise the material
// must already be in the list.
section* add_section(int secno, int secty, int mabas, int ni, int nr, int ngroups) {
  auto s = ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = mabas;
  if (mabas >= 0) {
    bool found = false;
    mater* m = nullptr;
    mat_search(mabas, found, m);
    s->mtbas = m;
  }
  s->secdef(1) = ni;
  s->secdef(2) = nr;
  s->iprop = ivec(ni);
  s->rprop = rvec(nr);
  for (int i = 1; i <= ni; ++i) s->iprop(i) = 10 * secno + i;
  for (int i = 1; i <= nr; ++i) s->rprop(i) = secno + 0.25 * i;
  s->secdef(4) = ngroups;
  // Each group is owned by the one before it and the first by the section, so this raw pointer
  // marks where the next group is attached.
  postv* last = nullptr;
  for (int g = 1; g <= ngroups; ++g) {
    auto p = std::make_unique<postv>();
    p->type = g;
    p->dim = 3 * g;
    for (int k = 0; k < 7; ++k) p->name[k] = "G" + std::to_string(g) + "_NAME_" + std::to_string(k + 1) + "XYZ";
    postv* raw = p.get();
    if (last)
      last->next = std::move(p);
    else
      s->postp = std::move(p);
    last = raw;
  }
  section* raw = s.get();
  add_sect(std::move(s), shead, stail);
  ++nusect;
  return raw;
}

// The model of the tests: the two materials of the block, two thermal ones
// (each with its own temperature table) and three sections.
void build_model() {
  ctrl_db::ndime = 3;
  mat_inp();
  add_thermal_material(11, 20, 200, 100);
  add_thermal_material(12, 300, 600, 40);
  // The position table is set after the last material is added, so that pmats(3) and pmats(4)
  // reach the thermal ones; psecs likewise follows the last section.
  set_pmats();
  add_section(1, 12, 5, 5, 13, 2);  // SHELL2 with two post-process groups
  add_section(2, 0, -1, 4, 2, 0);   // layered SOLID: no base material
  add_section(3, 1, 12, 2, 3, 0);
  set_psecs();
}

// dump_mate takes no unit, so the file has to be open on unit 50 before the call. A failed ASSERT
// leaves just this helper, and the calling test runs on.
void dump_to(const std::string& path) {
  ASSERT_EQ(fio::open(50, path, write_new), 0);
  dump_mate();
  ASSERT_EQ(fio::close(50), 0);
}

// The reset comes first so that what a test checks afterwards stems from the file. Pointers into
// the database taken before this call must not be used after it.
void restore_from(const std::string& path) {
  mat_dba::reset();
  ASSERT_EQ(fio::open(51, path, read_old), 0);
  rest_mate();
  ASSERT_EQ(fio::close(51), 0);
}

// Returns the payload length of each record in file order. Asking for the length does not move on,
// so each record is skipped explicitly; a negative length ends the loop.
std::vector<long long> record_lengths(const std::string& path) {
  std::vector<long long> v;
  EXPECT_EQ(fio::open(51, path, read_old), 0);
  for (long long n; (n = fio::next_record_length(51)) >= 0;) {
    v.push_back(n);
    fio::skip_record(51);
  }
  fio::close(51);
  return v;
}

}  // namespace

TEST(MaterialRestart, DumpReadDumpIsIdenticalAndKeepsPositions) {
  tk::card_deck deck(material_restart_test_block);
  build_model();
  // The numbers are copied out, since restore_from resets the database they come from.
  std::vector<int> mats, secs;
  for (int i = 1; i <= numats; ++i) mats.push_back(pmats(i).p->matno);
  for (int i = 1; i <= nusect; ++i) secs.push_back(psecs(i).p->secno);

  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  dump_to(a);
  restore_from(a);

  ASSERT_EQ(numats, 4);
  ASSERT_EQ(nusect, 3);
  for (int i = 1; i <= numats; ++i) EXPECT_EQ(pmats(i).p->matno, mats[i - 1]) << i;
  for (int i = 1; i <= nusect; ++i) EXPECT_EQ(psecs(i).p->secno, secs[i - 1]) << i;

  const mater& spot = *pmats(1).p;
  EXPECT_EQ(spot.mtype, 20);
  EXPECT_EQ(spot.matdef(12), 2);
  // The bulk modulus E / (1 - 2 nu) / 3 = 210000 / 0.4 / 3, about 175000. The comparison is exact,
  // so the order of the operations matters.
  EXPECT_EQ(spot.prope(4), 210000.0 / (1 - 0.6) / 3);
  const curve* c = spot.chead.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "AXIAL_FORCE");
  EXPECT_EQ(c->np, 4);
  // The point added on reading also survives: the last slope of 50 is carried from x = 2 to 1e9,
  // which makes four points of the three in the block.
  EXPECT_EQ(c->val(2, 4), 150 + (1.0e9 - 2) * 50);
  EXPECT_EQ(c->next->name, "SOFTENING");
  EXPECT_EQ(spot.ctail, c->next.get());
  const mater& visc = *pmats(2).p;
  EXPECT_EQ(visc.prope.size(), 12);
  EXPECT_EQ(visc.prope(11), 0.5);

  // each thermal material keeps its own table and finds its curves by name
  for (int i : {3, 4}) {
    const mater& m = *pmats(i).p;
    EXPECT_EQ(m.propp.size(), 0);
    EXPECT_EQ(m.props(2), 237.0);
    const curve* ss = nullptr;
    int pos = 0;
    find_cr(m, ss, "STRESS-STRAIN", pos);
    EXPECT_EQ(pos, 2);
    ASSERT_EQ(m.sscur, 2);
    EXPECT_EQ(m.ncurv, 3);
  }
  double y = 0, h = 0;
  // The slope is averaged like the stress: (100 + 50) / 2 = 75 here and (40 + 20) / 2 = 30 below.
  // The 450 degrees of the second call lie above this material's table, so a table shared by both
  // materials would not give the mean.
  inte_sscr(*pmats(3).p, 2, 1.0, 110.0, y, h);  // halfway between 200 and 100
  EXPECT_DOUBLE_EQ(y, 150.0);
  EXPECT_DOUBLE_EQ(h, 75.0);
  inte_sscr(*pmats(4).p, 2, 1.0, 450.0, y, h);  // halfway between 80 and 40
  EXPECT_DOUBLE_EQ(y, 60.0);
  EXPECT_DOUBLE_EQ(h, 30.0);
  EXPECT_EQ(pmats(4).p->chead->next->temp, 300.0);

  const section& s1 = *psecs(1).p;
  // Base materials are compared by address, so the restored section must point at the newly built
  // material.
  EXPECT_EQ(s1.mtbas, pmats(1).p);
  EXPECT_EQ(s1.iprop(5), 15);
  EXPECT_EQ(s1.rprop(4), 2.0);
  ASSERT_NE(s1.postp, nullptr);
  EXPECT_EQ(s1.postp->type, 1);
  EXPECT_EQ(s1.postp->name[6], "G1_NAME_7XYZ");
  ASSERT_NE(s1.postp->next, nullptr);
  EXPECT_EQ(s1.postp->next->dim, 6);
  EXPECT_EQ(s1.postp->next->name[0], "G2_NAME_1XYZ");
  EXPECT_EQ(s1.postp->next->next, nullptr);
  EXPECT_EQ(psecs(2).p->mtbas, nullptr);
  EXPECT_EQ(psecs(2).p->postp, nullptr);
  EXPECT_EQ(psecs(3).p->mtbas, pmats(4).p);

  dump_to(b);
  // Comparing the bytes also covers dumped fields the checks above do not name. The test for
  // emptiness keeps two empty files from passing as equal.
  const std::string ba = tk::slurp(a), bb = tk::slurp(b);
  EXPECT_FALSE(ba.empty());
  EXPECT_TRUE(ba == bb);
}

// The 56 bytes are 14 integers: number, type and twelve codes. A curve takes one record for its
// point count and one of three reals per point, so 4 points need 96 bytes. Type 8 has no curves
// and therefore no name, temperature or table records.
TEST(MaterialRestart, RecordLayout) {
  tk::card_deck deck(material_restart_test_block);
  build_model();
  const std::string a = deck.dir().file("a.rst");
  dump_to(a);
  // lengths worked out from the layout: 4-byte integers, 8-byte reals,
  // 30-character curve names, 15-character group names
  const std::vector<long long> expect = {
      8,                                   // numats, nusect
      56, 8 * 8,                           // type 20: codes; 6 + 1 + 1 properties
      4, 8 * 12, 4, 8 * 9,                 // its two curves of 4 and 3 points
      60, 16, 8,                           // names, temperatures, table without stress-strain curves
      56, 8 * 14,                          // type 8: 12 + 1 + 1 properties
      56, 8 * 5, 4, 72, 4, 72, 4, 72, 90, 24, 8 + 16,  // thermal material 11
      56, 8 * 5, 4, 72, 4, 72, 4, 72, 90, 24, 8 + 16,  // thermal material 12
      32, 4 * 5 + 8 * 13, 8 + 105, 8 + 105,            // SHELL2 and its two groups
      32, 4 * 4 + 8 * 2,                                // layered SOLID
      32, 4 * 2 + 8 * 3,
  };
  EXPECT_EQ(record_lengths(a), expect);
}

TEST(MaterialRestart, EmptyDatabaseAndMaterialsWithoutSections) {
  tk::card_deck deck("");
  const std::string a = deck.dir().file("a.rst");
  dump_to(a);
  const std::string bytes = tk::slurp(a);
  // One record of two zero integers between 4-byte length markers of 8, low byte first. The
  // explicit size of 16 is needed because the literal contains zero bytes and would otherwise end
  // at the first one.
  EXPECT_EQ(bytes, std::string("\x08\0\0\0\0\0\0\0\0\0\0\0\x08\0\0\0", 16));

  add_thermal_material(3, 20, 100, 10);
  set_pmats();
  dump_to(a);
  restore_from(a);
  EXPECT_EQ(numats, 1);
  EXPECT_EQ(nusect, 0);
  EXPECT_EQ(psecs.size(), 0);
  EXPECT_EQ(shead, nullptr);
}

TEST(MaterialRestart, DamagedFilesStopTheRun) {
  tk::card_deck deck("");
  const std::string a = deck.dir().file("bad.rst");
  // a property count far beyond what its record holds
  ASSERT_EQ(fio::open(50, a, write_new), 0);
  wrec(50, fio::record().i4(1).i4(0));
  // Zero-based here, so matdef[8] is code 9, the length of prope. It claims 100000000 reals, while
  // the record written below holds three.
  int matdef[12] = {3, 2, 0, 0, 0, 0, 0, 0, 100000000, 1, 1, 0};
  wrec(50, fio::record().i4(1).i4(20).ints(matdef, 12));
  wrec(50, fio::record().r8(1).r8(2).r8(3));
  fio::close(50);
  mat_dba::reset();
  ASSERT_EQ(fio::open(51, a, read_old), 0);
  auto st = tk::catch_stop([] { rest_mate(); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "REST_MATE: DAMAGED RESTART FILE, A COUNT DOES NOT FIT ITS RECORD");
  fio::close(51);

  // the file ends inside the section
  tk::card_deck deck2("");
  ASSERT_EQ(fio::open(50, a, write_new), 0);
  // The header announces two materials but one follows. With matdef[8] = 1 the counts 1 + 1 + 1
  // fit the three reals, so the first material is consistent and reading fails for lack of the
  // second.
  wrec(50, fio::record().i4(2).i4(0));
  matdef[8] = 1;
  wrec(50, fio::record().i4(1).i4(20).ints(matdef, 12));
  wrec(50, fio::record().r8(1).r8(2).r8(3));
  fio::close(50);
  ASSERT_EQ(fio::open(51, a, read_old), 0);
  st = tk::catch_stop([] { rest_mate(); });
  EXPECT_TRUE(st.stopped);
  // rfind with start position 0 can match at the beginning only, which makes this a prefix test.
  EXPECT_EQ(st.message.rfind("REST_MATE: CANNOT READ THE RESTART FILE", 0), 0u) << st.message;
  fio::close(51);
}

TEST(MaterialRestart, ForminglimitAndFractureSections) {
  tk::card_deck deck("");
  // Puts one curve with label 0 and seven points into the database, which is why two curves are
  // expected after the restart although one is added here.
  flc_db::ini_flc_db();
  auto f = flc_db::new_flc();  // a curve without points
  f->lbl = 4;
  f->sttyp = 3;
  f->lmm = 0.1;
  f->lmt = 0.4;
  flc_db::add_flc(std::move(f), flc_db::hpflc, flc_db::tpflc);
  ++flc_db::nflc;
  // The labels are out of order on purpose of the check below, which expects 7, 2, 9 again; label
  // 2 has no points and sits between two curves that do, so a misread record would upset the one
  // after it.
  for (int l : {7, 2, 9}) {
    auto t = tfc_db::new_tfc();
    t->lbl = l;
    t->npt = l == 2 ? 0 : 2;
    t->cv.allocate(2, t->npt);
    for (int j = 1; j <= t->npt; ++j) {
      t->cv(1, j) = 0.1 * j * l;
      t->cv(2, j) = 1.0 / (j + l);
    }
    t->lmls = l;
    tfc_db::add_tfc(std::move(t), tfc_db::hptfc, tfc_db::tptfc);
    ++tfc_db::ntfc;
  }
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  ASSERT_EQ(fio::open(50, a, write_new), 0);
  flc_db::dump_flc();
  tfc_db::dump_tfc();
  fio::close(50);

  flc_db::reset();
  tfc_db::reset();
  ASSERT_EQ(fio::open(51, a, read_old), 0);
  // Both databases share one sequential file, so they must be read in the order they were dumped.
  flc_db::rest_flc();
  tfc_db::rest_tfc();
  fio::close(51);

  ASSERT_EQ(flc_db::nflc, 2);
  const flc_db::flc_tp& built = *flc_db::hpflc;
  EXPECT_EQ(built.lbl, 0);
  EXPECT_EQ(built.npt, 7);
  EXPECT_EQ(built.cv(2, 7), 0.47);
  EXPECT_EQ(built.lmm, 0.1);
  EXPECT_EQ(built.lmps, 3.141592653589793 / 36);
  EXPECT_EQ(built.lmls, 0.005);
  EXPECT_EQ(built.lmt, 0.2);
  EXPECT_EQ(flc_db::tpflc->lbl, 4);
  EXPECT_EQ(flc_db::tpflc->npt, 0);
  EXPECT_EQ(flc_db::tpflc->sttyp, 3);
  EXPECT_EQ(flc_db::tpflc->lmt, 0.4);
  ASSERT_EQ(tfc_db::ntfc, 3);
  std::vector<int> labels;
  for (const tfc_db::tfc_tp* t = tfc_db::hptfc.get(); t; t = t->next.get()) labels.push_back(t->lbl);
  EXPECT_EQ(labels, (std::vector<int>{7, 2, 9}));
  EXPECT_EQ(tfc_db::tptfc->cv(2, 2), 1.0 / 11);

  ASSERT_EQ(fio::open(50, b, write_new), 0);
  flc_db::dump_flc();
  tfc_db::dump_tfc();
  fio::close(50);
  EXPECT_TRUE(tk::slurp(a) == tk::slurp(b));
  // the curve without points has no point record: 1 + (1 + 1 + 1) + (1 + 1) records
  // for the forming-limit curves, then 1 + 3 + 2 + 3 for the fracture curves
  EXPECT_EQ(record_lengths(a).size(), 15u);
}
