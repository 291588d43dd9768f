// The materials and sections of an import file: equal records (within the
// relative tolerance 1e-7, absolute floor 1e-7) map to the model's, others
// are added under a free number; sections find their base material through
// the material map; forming-limit curves join the curve database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/import.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {
namespace import_materials_test {

constexpr int unit = 72;

// A material of type 1 whose three property arrays hold two, one and one
// values.
std::unique_ptr<mat_dba::mater> material(int matno, std::vector<double> e) {
  e.resize(std::max<std::size_t>(e.size(), 5), 0.0);  // the density is the fifth
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = 1;
  m->matdef(9) = int(e.size());
  m->prope = rvec(int(e.size()));
  for (std::size_t i = 0; i < e.size(); ++i) m->prope(int(i) + 1) = e[i];
  m->propp = rvec(1);
  m->props = rvec(1);
  return m;
}

void add_model_material(int matno, std::vector<double> e) {
  mat_dba::add_mat(material(matno, std::move(e)), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
}

// A SHELL1 section with the four integer and seven real properties its card
// gives; iprop(3) names its forming-limit curve.
std::unique_ptr<mat_dba::section> section(int secno, int mabas, int flc, double thick) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 11;
  s->mabas = mabas;
  s->secdef(1) = 4;
  s->secdef(2) = 7;
  s->secdef(5) = 3;
  s->iprop = ivec(4);
  s->iprop(1) = 1;
  s->iprop(3) = flc;
  s->rprop = rvec(7);
  s->rprop(1) = thick;
  return s;
}

void write_material(const mat_dba::mater& m) {
  fio::write_record(70, fio::record().i4(m.matno).i4(m.mtype).ints(m.matdef));
  fio::write_record(70, fio::record().reals(m.prope).reals(m.propp).reals(m.props));
}

// A section and, with a curve label, its forming-limit curve given in
// percent: two points and the four limit values.
void write_section(const mat_dba::section& s) {
  fio::write_record(70, fio::record().i4(s.secno).i4(s.secty).i4(s.mabas).ints(s.secdef));
  fio::write_record(70, fio::record().ints(s.iprop).reals(s.rprop));
  if (s.iprop.size() < 3 || s.iprop(3) <= 0) return;
  fio::write_record(70, fio::record().i4(s.iprop(3)).i4(2).i4(2));
  fio::write_record(70, fio::record().r8(0.1).r8(0.2).r8(30.0).r8(0.4));
  fio::write_record(70, fio::record().r8(-10.0).r8(40.0).r8(20.0).r8(25.0));
}

template <class W>
void open_file(const tk::tmpdir& dir, W write) {
  const std::string path = dir.file("mats.bin");
  ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
  write();
  ASSERT_EQ(fio::close(70), 0);
  ASSERT_EQ(fio::open(unit, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
}

using pairs = std::vector<std::pair<int, int>>;
pairs map_of(const imat& m) {
  pairs p;
  for (int j = 1; j <= m.size(2); ++j) p.emplace_back(m(1, j), m(2, j));
  return p;
}

std::vector<int> material_numbers() {
  std::vector<int> v;
  for (const mat_dba::mater* m = mat_dba::mhead.get(); m; m = m->next.get()) v.push_back(m->matno);
  return v;
}

// Equal within max(|a|/1e7, 1e-7): 5e-8 relative, and 1e-8 against 0;
// 2e-7 relative is another material.
TEST(ImportMaterials, NearlyEqualMaterialsMapToTheModelsOnes) {
  tk::card_deck deck("");
  add_model_material(4, {210000.0, 0.0});
  add_model_material(6, {70000.0, 0.0});
  mat_dba::set_pmats();
  open_file(deck.dir(), [] {
    write_material(*material(1, {210000.0 * (1 + 5e-8), 1e-8}));
    write_material(*material(2, {70000.0 * (1 + 2e-7), 0.0}));
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 2, 0, mn, sn); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(map_of(mn), (pairs{{1, 4}, {2, 2}}));
  EXPECT_EQ(material_numbers(), (std::vector<int>{4, 6, 2}));
  EXPECT_EQ(mat_dba::numats, 3);
  ASSERT_EQ(mat_dba::pmats.size(), 3);
  EXPECT_EQ(mat_dba::pmats(3).p->matno, 2);
}

// Numbers: a free one is kept; a taken one below 100 becomes the smallest
// free one; one of 100 or more the smallest free one from 50; an imported
// material's number is taken for the rest of the file.
TEST(ImportMaterials, AddedMaterialsTakeFreeNumbers) {
  tk::card_deck deck("");
  add_model_material(0, {1.0});
  add_model_material(3, {2.0});
  open_file(deck.dir(), [] {
    write_material(*material(3, {3.0}));
    write_material(*material(120, {4.0}));
    write_material(*material(7, {5.0}));
    write_material(*material(7, {6.0}));
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 4, 0, mn, sn); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(map_of(mn), (pairs{{3, 1}, {120, 50}, {7, 7}, {7, 2}}));
  EXPECT_EQ(material_numbers(), (std::vector<int>{0, 3, 1, 50, 7, 2}));
}

// With every number below 100 in use a section does not take one of them,
// nor the number it brings, which is in use too.
TEST(ImportMaterials, ARenumberedSectionNeverTakesANumberInUse) {
  tk::card_deck deck("");
  add_model_material(1, {1.0});
  for (int k = 0; k < 100; ++k) {
    mat_dba::add_sect(section(k, 1, 0, 1.0 + k), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
  }
  open_file(deck.dir(), [] {
    write_material(*material(1, {1.0}));
    write_section(*section(5, 1, 0, 0.5));
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 1, mn, sn); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(map_of(sn), (pairs{{5, 100}}));
  EXPECT_EQ(mat_dba::nusect, 101);
  ASSERT_EQ(mat_dba::psecs.size(), 101);
  EXPECT_EQ(mat_dba::psecs(101).p->mtbas, mat_dba::mhead.get());
}

// The section's base material is translated before the comparison: the
// file's material 9 is the model's 2, so its section equals the model's
// section 1 and is not added; its forming-limit curve joins the database
// in fractions (the file gives percent).
TEST(ImportMaterials, AnEqualSectionIsMappedAndItsCurveIsAdded) {
  tk::card_deck deck("");
  add_model_material(2, {1.0});
  mat_dba::add_sect(section(1, 2, 4, 0.8), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  flc_db::ini_flc_db();
  open_file(deck.dir(), [] {
    write_material(*material(9, {1.0}));
    write_section(*section(3, 9, 4, 0.8));
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 1, mn, sn); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(map_of(mn), (pairs{{9, 2}}));
  EXPECT_EQ(map_of(sn), (pairs{{3, 1}}));
  EXPECT_EQ(mat_dba::nusect, 1);
  EXPECT_EQ(flc_db::nflc, 2);
  const flc_db::flc_tp* c = flc_db::tpflc;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->lbl, 4);
  EXPECT_EQ(c->sttyp, 2);
  EXPECT_DOUBLE_EQ(c->lmls, 0.30);
  EXPECT_DOUBLE_EQ(c->cv(1, 1), -0.10);
  EXPECT_DOUBLE_EQ(c->cv(2, 1), 0.40);
  EXPECT_DOUBLE_EQ(c->cv(2, 2), 0.25);
}

TEST(ImportMaterials, ASectionOnAMaterialTheFileLacksStops) {
  tk::card_deck deck("");
  open_file(deck.dir(), [] {
    write_material(*material(1, {1.0}));
    write_section(*section(3, 8, 0, 0.8));
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 1, mn, sn); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("NAMES MATERIAL 8"), std::string::npos) << s.message;
}

// The layer count of a layered shell section sizes every element's layer
// arrays: SHELL1 takes 1 to 7 layers (the points of the BST thickness rule),
// SHELL2 1 to 7 with a shear factor each in rprop (12 + layers reals), SHELL3
// a material each in iprop (4 + layers), SHELL5 at least one with 2 layers + 1
// integer and 11 layers + 23 real properties; a layered SOLID section no
// base material, 2 layers + 4 integers (each layer a material of the model)
// and 41 reals, and a SOLID section of a base material no layers.
TEST(ImportMaterials, ALayerCountTheSectionRecordDoesNotHoldStops) {
  struct row {
    int secty, nlayr, nip, nrp;
    bool stops;
    int mabas = 1;
  };
  const row rows[] = {
      {12, 3, 5, 15, false}, {12, 8, 5, 20, true}, {12, 3, 5, 14, true}, {12, 0, 5, 13, true},
      {13, 2, 6, 26, false}, {13, 3, 6, 26, true}, {11, 7, 4, 7, false},    {11, 536870915, 4, 7, true},
      {11, 0, 4, 7, true},   {15, 2, 5, 45, false}, {15, 3, 5, 56, true},    {15, 2, 5, 44, true},
      {15, 0, 5, 45, true},
      {0, 2, 8, 41, false, -1}, {0, 2, 7, 41, true, -1}, {0, 2, 8, 40, true, -1}, {0, 2, 8, 41, true, 1},
      {0, -1, 8, 41, true, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.secty) + " " + std::to_string(r.nlayr));
    tk::card_deck deck("");
    open_file(deck.dir(), [&] {
      write_material(*material(1, {1.0}));
      auto s = section(3, 1, 0, 0.8);
      s->secty = r.secty;
      s->secdef(1) = r.nip;
      s->secdef(2) = r.nrp;
      s->secdef(5) = 0;
      s->iprop = ivec(r.nip);
      s->iprop = 0;
      s->iprop(1) = r.nlayr;
      s->mabas = r.mabas;
      if (r.secty == 0)  // the layers' materials: the file's one
        for (int l = 1; l <= r.nlayr && 4 + l <= r.nip; ++l) s->iprop(4 + l) = 1;
      s->rprop = rvec(r.nrp);
      write_section(*s);
    });
    imat mn, sn;
    const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 1, mn, sn); });
    EXPECT_EQ(s.stopped, r.stops) << s.message;
    if (r.stops) {
      EXPECT_EQ(s.message, "IMMTSC: SECTION 3 OF THE IMPORT FILE GIVES " + std::to_string(r.nlayr) +
                               " LAYERS, WHICH A SECTION OF ITS TYPE AND RECORD CANNOT HAVE");
    }
  }
}

// The element families read the slots a section card of the type gives:
// a section of the file that holds fewer (a BST set's thickness slot in an
// empty real array) stops before any element reads it.
// A material of the file without the density slot stops before a mass
// reads it.
TEST(ImportMaterials, AMaterialWithoutItsDensityStops) {
  tk::card_deck deck("");
  open_file(deck.dir(), [&] {
    auto m = material(1, {1.0});
    m->matdef(9) = 4;
    m->prope = rvec(4);
    write_material(*m);
  });
  imat mn, sn;
  const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 0, mn, sn); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "IMMTSC: MATERIAL 1 OF THE IMPORT FILE HOLDS 4 PROPERTIES, FEWER THAN THE FIVE EVERY MATERIAL HAS");
}

TEST(ImportMaterials, ASectionHoldingFewerPropertiesThanItsTypeStops) {
  struct row {
    int secty, nip, nrp;
    bool stops;
  };
  const row rows[] = {{11, 4, 0, true}, {11, 3, 7, true}, {11, 4, 7, false}, {15, 1, 22, true}, {15, 3, 34, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.secty) + " " + std::to_string(r.nip) + " " + std::to_string(r.nrp));
    tk::card_deck deck("");
    open_file(deck.dir(), [&] {
      write_material(*material(1, {1.0}));
      auto s = section(3, 1, 0, 0.8);
      s->secty = r.secty;
      s->secdef(1) = r.nip;
      s->secdef(2) = r.nrp;
      s->secdef(5) = 0;
      s->iprop = ivec(r.nip);
      s->iprop(1) = 1;
      s->rprop = rvec(r.nrp);
      write_section(*s);
    });
    imat mn, sn;
    const tk::stop_info s = tk::catch_stop([&] { immtsc(unit, 1, 1, mn, sn); });
    EXPECT_EQ(s.stopped, r.stops) << s.message;
    if (r.stops) {
      EXPECT_EQ(s.message, "IMMTSC: SECTION 3 OF THE IMPORT FILE HOLDS " + std::to_string(r.nip) + " INTEGER AND " +
                               std::to_string(r.nrp) + " REAL PROPERTIES, FEWER THAN A SECTION OF TYPE " +
                               std::to_string(r.secty) + " HAS");
    }
  }
}

}  // namespace import_materials_test
}  // namespace
