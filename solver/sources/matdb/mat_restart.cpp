// The material and section section of the restart file. dump_mate writes it
// on unit 50, rest_mate reads exactly the same records from unit 51 and
// rebuilds the lists in the same order, so every material and section keeps
// its position in pmats/psecs. Records (integers 4 bytes, reals 8, texts
// blank-padded):
//
//   (numats, nusect)
//   per material, in list order:
//     (matno, mtype, matdef(1..12))
//     (prope(1..matdef(9)), propp(1..matdef(10)), props(1..matdef(11)))
//     per curve of the first matdef(12):  (np)  (val(1..3, 1..np))
//     when matdef(12) > 0, so that a restarted run finds its curves by name
//     and by temperature as the uninterrupted run does:
//       (name(1..matdef(12)), 30 characters each)
//       (temp(1..matdef(12)))
//       (ncurv, sscur, sstmp(1..sscur))   the material's stress-strain table
//   per section, in list order:
//     (secno, secty, mabas, secdef(1..5))
//     (iprop(1..secdef(1)), rprop(1..secdef(2)))
//     per group of the first secdef(4):  (type, dim, name(1..7), 15 characters each)
#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "matdb/rest_io.h"

namespace vosk::mat_dba {

namespace {

constexpr int namelen = 30;
constexpr int postlen = 15;

// The counts written before the arrays must be their lengths, else the
// reader would misread everything after them.
void check_length(std::ptrdiff_t have, int count, std::string_view what, int number) {
  if (have < std::max(count, 0))
    runen3("DUMP_MATE: " + std::string(what) + " " + std::to_string(number) +
           " holds fewer values than its count");
}

// The first n curves of the list, checked to exist.
const curve* nth_curves_checked(const mater& m, int n) {
  int have = 0;
  for (const curve* c = m.chead.get(); c && have < n; c = c->next.get()) ++have;
  if (have < n) check_length(have, n, "material", m.matno);
  return m.chead.get();
}

}  // namespace

void dump_mate() {
  const int u = matdb_io::unit_out;
  wrec(u, fio::record().i4(numats).i4(nusect));

  int k = 0;
  for (const mater* m = mhead.get(); m && k < numats; m = m->next.get(), ++k) {
    const ivec& d = m->matdef;
    wrec(u, fio::record().i4(m->matno).i4(m->mtype).ints(d));
    check_length(m->prope.size(), d(9), "material", m->matno);
    check_length(m->propp.size(), d(10), "material", m->matno);
    check_length(m->props.size(), d(11), "material", m->matno);
    wrec(u, fio::record().reals(m->prope.data(), d(9)).reals(m->propp.data(), d(10)).reals(m->props.data(), d(11)));

    const int nc = std::max(d(12), 0);
    const curve* c = nth_curves_checked(*m, nc);
    for (int j = 1; j <= nc; ++j, c = c->next.get()) {
      check_length(c->val.size() / 3, c->np, "curve of material", m->matno);
      wrec(u, fio::record().i4(c->np));
      wrec(u, fio::record().reals(c->val.data(), 3 * std::ptrdiff_t(std::max(c->np, 0))));
    }
    if (nc > 0) {
      fio::record names, temps;
      c = m->chead.get();
      for (int j = 1; j <= nc; ++j, c = c->next.get()) {
        names.text(c->name, namelen);
        temps.r8(c->temp);
      }
      wrec(u, names);
      wrec(u, temps);
      check_length(m->sstmp.size(), m->sscur, "material", m->matno);
      wrec(u, fio::record().i4(m->ncurv).i4(m->sscur).reals(m->sstmp.data(), m->sscur));
    }
  }

  k = 0;
  for (const section* s = shead.get(); s && k < nusect; s = s->next.get(), ++k) {
    const ivec& d = s->secdef;
    wrec(u, fio::record().i4(s->secno).i4(s->secty).i4(s->mabas).ints(d));
    check_length(s->iprop.size(), d(1), "section", s->secno);
    check_length(s->rprop.size(), d(2), "section", s->secno);
    wrec(u, fio::record().ints(s->iprop.data(), d(1)).reals(s->rprop.data(), d(2)));
    int ng = 0;
    for (const postv* p = s->postp.get(); p && ng < d(4); p = p->next.get(), ++ng) {
      fio::record r;
      r.i4(p->type).i4(p->dim);
      for (const std::string& n : p->name) r.text(n, postlen);
      wrec(u, r);
    }
    if (ng < d(4)) check_length(ng, d(4), "section", s->secno);
  }
}

void rest_mate() {
  static constexpr const char* who = "REST_MATE";
  fio::record_in r;
  matdb_io::read(r, who);
  const int nmat = std::max(r.i4(), 0);
  const int nsec = std::max(r.i4(), 0);

  empty_lists();  // the restarted run holds exactly the dumped database

  for (int k = 1; k <= nmat; ++k) {
    auto m = ini_mat();
    matdb_io::read(r, who);
    m->matno = r.i4();
    m->mtype = r.i4();
    r.ints(m->matdef);
    const ivec& d = m->matdef;
    const int n9 = std::max(d(9), 0), n10 = std::max(d(10), 0), n11 = std::max(d(11), 0);
    matdb_io::read(r, who);
    matdb_io::fits(r, (long long)n9 + n10 + n11, 8, who);
    m->prope = rvec(n9);
    m->propp = rvec(n10);
    m->props = rvec(n11);
    r.reals(m->prope);
    r.reals(m->propp);
    r.reals(m->props);

    const int nc = std::max(d(12), 0);
    for (int j = 1; j <= nc; ++j) {
      auto c = std::make_unique<curve>();
      matdb_io::read(r, who);
      c->np = r.i4();
      const int np = std::max(c->np, 0);
      matdb_io::read(r, who);
      matdb_io::fits(r, 3LL * np, 8, who);
      c->val.allocate(3, np);
      r.reals(c->val);
      add_cur(std::move(c), m->chead, m->ctail);
    }
    if (nc > 0) {
      matdb_io::read(r, who);
      matdb_io::fits(r, nc, namelen, who);
      for (curve* c = m->chead.get(); c; c = c->next.get()) c->name = r.text(namelen);
      matdb_io::read(r, who);
      matdb_io::fits(r, nc, 8, who);
      for (curve* c = m->chead.get(); c; c = c->next.get()) c->temp = r.r8();
      matdb_io::read(r, who);
      m->ncurv = r.i4();
      m->sscur = r.i4();
      matdb_io::fits(r, m->sscur, 8, who);
      m->sstmp = rvec(m->sscur);
      r.reals(m->sstmp);
    }
    add_mat(std::move(m), mhead, mtail);
  }
  numats = nmat;
  set_pmats();

  for (int k = 1; k <= nsec; ++k) {
    auto s = ini_sect();
    matdb_io::read(r, who);
    s->secno = r.i4();
    s->secty = r.i4();
    s->mabas = r.i4();
    r.ints(s->secdef);
    const ivec& d = s->secdef;
    const long long n1 = std::max(d(1), 0), n2 = std::max(d(2), 0);
    matdb_io::read(r, who);
    if (!r.counts_fit(4 * n1 + 8 * n2, 1)) matdb_io::damaged(who);
    s->iprop = ivec(int(n1));
    s->rprop = rvec(int(n2));
    r.ints(s->iprop);
    r.reals(s->rprop);
    postv* last = nullptr;
    for (int g = 1; g <= d(4); ++g) {
      auto p = std::make_unique<postv>();
      matdb_io::read(r, who);
      p->type = r.i4();
      p->dim = r.i4();
      for (std::string& n : p->name) n = r.text(postlen);
      postv* raw = p.get();
      if (last) {
        last->next = std::move(p);
      } else {
        s->postp = std::move(p);
      }
      last = raw;
    }
    // A section names its base material by number (-1: none); a number
    // that is not a material of the file is damaged.
    rest_require(s->mabas >= -1, who, "SECTION " + std::to_string(s->secno), "A NEGATIVE BASE MATERIAL");
    const auto [ni, nr] = sec_util::least_counts(s->secty);
    rest_require(n1 >= ni && n2 >= nr, who, "SECTION " + std::to_string(s->secno),
                 "FEWER PROPERTIES THAN A SECTION OF ITS TYPE HAS");
    if (s->mabas >= 0) {
      bool found = false;
      mater* m = nullptr;
      mat_search(s->mabas, found, m);
      rest_require(found && m, who, "SECTION " + std::to_string(s->secno),
                   "BASE MATERIAL " + std::to_string(s->mabas) + " IS NOT A MATERIAL OF THE FILE");
      s->mtbas = m;
    }
    add_sect(std::move(s), shead, stail);
  }
  nusect = nsec;
  set_psecs();
}

}  // namespace vosk::mat_dba
