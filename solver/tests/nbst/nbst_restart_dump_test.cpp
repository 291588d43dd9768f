// The restart section of an NBST set: the records a dump writes, their
// lengths from the layout (13 integers in the element record, 76 reals,
// three logicals and two reals in the element values, a branching side of
// nn elements (nn + 2) integers and nn (2 + nn + 3) reals with its gamma),
// the records that depend on the set's options, and a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

template <class T>
T dump_item(const std::string& rec, std::size_t offset) {
  T v{};
  std::memcpy(&v, rec.data() + offset, sizeof v);
  return v;
}

// The first n integers of a record (all by default).
std::vector<int> dump_ints(const std::string& rec, std::size_t n = 0) {
  std::vector<int> v(n > 0 ? n : rec.size() / 4);
  std::memcpy(v.data(), rec.data(), v.size() * 4);
  return v;
}

std::vector<double> dump_reals(const std::string& rec, std::size_t from, std::size_t n) {
  std::vector<double> v(n);
  std::memcpy(v.data(), rec.data() + from, n * 8);
  return v;
}

// Five nodes; section 1 of two layers, section 2 of three.
class NbstDump : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}});
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
    tk::lbst_section(m, 12, 2, 0.1);
    tk::lbst_section(m, 12, 3, 0.1);
  }
  void TearDown() override { tk::reset_all(); }

  // Three triangles on the side 1-2 (a T-joint): elements 11 and 13 on
  // section 1, 12 on section 2; element 12 holds internal variables.
  ele13_set& t_joint() {
    auto s = new_ele13();
    s->sname = "JOINT";
    const int third[3] = {3, 4, 5};
    double x = 0.25;
    for (int k = 0; k < 3; ++k) {
      auto e = new_ele13e();
      e->numel = 11 + k;
      e->matno = k == 1 ? 2 : 1;
      e->lnods(1) = 1;
      e->lnods(2) = 2;
      e->lnods(3) = third[k];
      e->lnods(6) = -(k + 1);
      e->lside(3) = -1;
      e->area1 = x += 1.0;
      e->lb = x += 1.0;
      e->angle = x += 1.0;
      for (double* v : {e->a.data(), e->b.data(), e->a0.data(), e->ci.data(), e->gamma.data()})
        for (int i = 0; i < 3; ++i) v[i] = x += 0.5;
      for (int i = 0; i < 18; ++i) e->c.data()[i] = x += 0.25;
      for (int i = 0; i < 24; ++i) e->cd.data()[i] = x += 0.125;
      for (int i = 1; i <= 6; ++i) e->stra1(i) = x -= 1.0;
      for (int i = 1; i <= 10; ++i) e->stint(i) = x += 2.0;
      e->usage(1) = 0.5 + k;
      e->usage(2) = 7.0;
      e->mems(2) = false;
      for (double& v : e->bend.q) v = x += 0.0625;
      for (double& v : e->bend.own) v = x += 0.0625;
      for (double& v : e->bend.nbr) v = x += 0.0625;
      e->bend.form = 2;
      for (int i = 1; i <= 3; ++i) e->k0(i) = x += 0.75;
      e->stres.allocate(3, k == 1 ? 3 : 2);
      for (double& v : e->stres) v = x += 1.5;
      if (k == 1) {
        e->gausv.allocate(4, 3);
        for (double& v : e->gausv) v = x += 0.01;
      }
      add_ele13e(std::move(e), s->head, s->tail);
      ++s->nelem;
    }
    auto b = std::make_unique<sideb>();
    b->nn = 3;
    b->lnods.allocate(span_t(-1, 3));
    const int ln[5] = {1, 2, 3, -4, 5};
    for (int i = -1; i <= 3; ++i) b->lnods(i) = ln[i + 1];
    b->alph0 = rvec(3);
    b->gamma = rvec(3);
    b->fc = rmat(3, 3);
    b->c = rmat(3, 3);
    for (int i = 1; i <= 3; ++i) b->alph0(i) = 0.1 * i, b->gamma(i) = -0.01 * i;
    for (int i = 0; i < 9; ++i) b->fc.data()[i] = i + 1.0, b->c.data()[i] = 10.0 + i;
    append_chain(s->bhead, s->btail, std::move(b));
    s->nbs = 1;
    s->nreqs = 2;
    s->ngrqs = ivec(2);
    s->ngrqs(1) = 12;
    s->ngrqs(2) = 13;
    s->narch = 24;
    s->logst = true;
    s->lside = true;
    s->gauss = true;
    s->plstr = 1;
    s->angdf = 12.5;
    s->shear = -1;
    s->locax = 2;
    s->factors = rvec(4);
    for (int i = 1; i <= 4; ++i) s->factors(i) = 0.25 * i;
    s->ninv = ivec(3);  // made for fewer nodes than the model has
    s->ninv(1) = 1;
    s->ninv(2) = 2;
    s->ninv(3) = 3;
    updatepelems13(*s);
    ele13_set& r = *s;
    add_ele13(std::move(s), head, tail);
    return r;
  }

  std::vector<std::string> dump(const ele13_set& s) {
    const std::string path = dir.file("a.rst");
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    dump13(s);
    fio::close(50);
    return tk::dump_records(path);
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(NbstDump, ASetWithEveryPartWritesEveryRecord) {
  const ele13_set& s = t_joint();
  const std::vector<std::string> r = dump(s);
  // 1-4, the side (5, 6), three elements (7-9, the second with 10), 11-14.
  const std::vector<std::size_t> sizes = {6, 36, 4, 48, 4, 212, 52, 1100, 48, 52, 1100, 72, 96, 52, 1100, 48, 8, 4, 32, 20};
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;

  EXPECT_EQ(r[0], "ELSET ");
  EXPECT_EQ(r[1], "NBST  JOINT" + std::string(25, ' '));
  EXPECT_EQ(dump_item<int>(r[2], 0), 3);
  // Record 4: nelem nreqs narch nbs, logst lside gauss (-1 true), plstr,
  // angdf, shear, locax.
  EXPECT_EQ(dump_ints(r[3], 8),
            (std::vector<int>{3, 2, 24, 1, -1, -1, -1, 1}));
  EXPECT_EQ(dump_item<double>(r[3], 32), 12.5);
  EXPECT_EQ(dump_item<int>(r[3], 40), -1);
  EXPECT_EQ(dump_item<int>(r[3], 44), 2);

  // The side: nn, then lnods(-1:3), alph0, fc, c and gamma.
  EXPECT_EQ(dump_item<int>(r[4], 0), 3);
  EXPECT_EQ(dump_ints(r[5], 5), (std::vector<int>{1, 2, 3, -4, 5}));
  EXPECT_EQ(dump_reals(r[5], 20, 3), (std::vector<double>{0.1, 0.2, 0.30000000000000004}));
  EXPECT_EQ(dump_reals(r[5], 44, 1)[0], 1.0);    // fc(1, 1)
  EXPECT_EQ(dump_reals(r[5], 116, 1)[0], 10.0);  // c(1, 1)
  EXPECT_EQ(dump_reals(r[5], 188, 3), (std::vector<double>{-0.01, -0.02, -0.03}));

  // Element 12: label, section, lnods, lside, size1 (4 variables), the
  // layers of section 2.
  EXPECT_EQ(dump_ints(r[9]), (std::vector<int>{12, 2, 1, 2, 4, 0, 0, -2, 0, 0, -1, 4, 3}));
  EXPECT_EQ(dump_ints(r[6]).back(), 2);      // element 11: section 1 has two layers
  EXPECT_EQ(dump_ints(r[6])[11], 0);         // and no internal variables
  const ele13& e = *s.pelems(2).p;
  const std::string& v = r[10];
  EXPECT_EQ(dump_reals(v, 0, 3), (std::vector<double>{e.area1, e.lb, e.angle}));
  EXPECT_EQ(dump_reals(v, 24, 3), std::vector<double>(e.a.data(), e.a.data() + 3));
  EXPECT_EQ(dump_reals(v, 48, 3), std::vector<double>(e.b.data(), e.b.data() + 3));
  EXPECT_EQ(dump_reals(v, 72, 18), std::vector<double>(e.c.data(), e.c.data() + 18));
  EXPECT_EQ(dump_reals(v, 216, 24), std::vector<double>(e.cd.data(), e.cd.data() + 24));
  EXPECT_EQ(dump_reals(v, 408, 3), std::vector<double>(e.a0.data(), e.a0.data() + 3));
  EXPECT_EQ(dump_reals(v, 432, 3), std::vector<double>(e.ci.data(), e.ci.data() + 3));
  EXPECT_EQ(dump_reals(v, 456, 3), std::vector<double>(e.gamma.data(), e.gamma.data() + 3));
  EXPECT_EQ(dump_reals(v, 480, 6), std::vector<double>(e.stra1.data(), e.stra1.data() + 6));
  EXPECT_EQ(dump_reals(v, 528, 10), std::vector<double>(e.stint.data(), e.stint.data() + 10));
  EXPECT_EQ((std::vector<int>{dump_item<int>(v, 608), dump_item<int>(v, 612), dump_item<int>(v, 616)}),
            (std::vector<int>{-1, 0, -1}));
  EXPECT_EQ(dump_reals(v, 620, 2), (std::vector<double>{1.5, 7.0}));
  // The curvature's mending: q, own, nbr, the form, k0.
  EXPECT_EQ(dump_reals(v, 636, 18), std::vector<double>(e.bend.q, e.bend.q + 18));
  EXPECT_EQ(dump_reals(v, 780, 9), std::vector<double>(e.bend.own, e.bend.own + 9));
  EXPECT_EQ(dump_reals(v, 852, 27), std::vector<double>(e.bend.nbr, e.bend.nbr + 27));
  EXPECT_EQ(dump_reals(v, 1068, 1)[0], 2.0);
  EXPECT_EQ(dump_reals(v, 1076, 3), std::vector<double>(e.k0.data(), e.k0.data() + 3));
  EXPECT_EQ(dump_reals(r[11], 0, 9), std::vector<double>(e.stres.data(), e.stres.data() + 9));
  EXPECT_EQ(dump_reals(r[12], 0, 12), std::vector<double>(e.gausv.data(), e.gausv.data() + 12));

  // Requests, then the NSHEAR data: the count of factors, the factors and
  // the node table for all five nodes (the two it does not reach as 0).
  EXPECT_EQ(dump_ints(r[16]), (std::vector<int>{12, 13}));
  EXPECT_EQ(dump_item<int>(r[17], 0), 4);
  EXPECT_EQ(dump_reals(r[18], 0, 4), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(dump_ints(r[19]), (std::vector<int>{1, 2, 3, 0, 0}));
}

TEST_F(NbstDump, OptionalRecordsFollowTheSetsOptions) {
  // No branching sides, no requests, shear 0 or GSHEAR, no internal
  // variables: the four set records and three per element.
  for (int shear : {0, 1}) {
    SCOPED_TRACE(shear);
    ele13_set& s = t_joint();
    drop_chain(s.bhead);
    s.btail = nullptr;
    s.nbs = 0;
    s.nreqs = 0;
    s.shear = shear;
    s.pelems(2).p->gausv.deallocate();
    const std::vector<std::string> r = dump(s);
    const std::vector<std::size_t> sizes = {6, 36, 4, 48, 52, 1100, 48, 52, 1100, 72, 52, 1100, 48};
    ASSERT_EQ(r.size(), sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
    EXPECT_EQ(dump_item<int>(r[3], 12), 0);      // nbs
    EXPECT_EQ(dump_item<int>(r[7], 44), 0);      // size1 of element 12
    EXPECT_EQ(dump_item<int>(r[3], 40), shear);
    tk::reset_all();
    SetUp();
  }
}

TEST_F(NbstDump, AFailedWriteStopsTheRun) {
  tk::card_deck deck("");  // the run log of the stop; it resets the modules
  SetUp();
  const ele13_set& s = t_joint();
  const tk::stop_info st = tk::catch_stop([&] { dump13(s); });  // unit 50 is not open
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "unit 50 is not open");
}
