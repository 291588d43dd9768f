// The materials and sections of an import file. One equal to a record of
// the model (reals within max(|a|/1e7, 1e-7)) is not added: its number maps
// to the model's. Any other is added, with a new number when its own is in
// use, so that the file's section numbers (mat_dba::snn) and the sections'
// base materials find the records of this model.
//
// Records per material: (matno, mtype, matdef(1..12)), (prope, propp,
// props); when matdef(12) > 0 (sscur) and per curve (temp, name(30)), (np),
// (val(3, np)). Per section: (secno, secty, mabas, secdef(1..5)), (iprop,
// rprop), secdef(4) groups (type, dim, 7 names(15)); when secdef(5) >= 3
// and iprop(3) > 0 a forming-limit curve (lbl, sttyp, npt), (lmm, lmps,
// lmls, lmt), (points), written in the measure of its input.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/import.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"

namespace vosk {

namespace {
namespace immtsc_pass {

constexpr int namelen = 30, postlen = 15;

fio::record_in next(int unit) { return import_record(unit, "IMMTSC"); }

void fits(const fio::record_in& r, long long n, std::size_t bytes, std::string_view what) {
  if (!r.counts_fit(n, bytes)) runend("IMMTSC: " + std::string(what) + " OF THE IMPORT FILE IS SHORTER THAN ITS COUNT");
}

bool near(double a, double b) { return std::abs(a - b) < std::max(std::abs(a) / 1.0e7, 1.0e-7); }

// The first n values of both arrays agree within the tolerance; an array
// shorter than n never agrees.
bool near_all(const rvec& a, const rvec& b, int n) {
  if (a.size() < n || b.size() < n) return false;
  for (int i = 1; i <= n; ++i)
    if (!near(a(i), b(i))) return false;
  return true;
}

// Numbers in use among the model's materials or sections.
template <class T>
std::set<int> numbers_in_use(const T* head, int T::*number) {
  std::set<int> used;
  for (const T* p = head; p; p = p->next.get()) used.insert(p->*number);
  return used;
}

// The number of a record added under its file number k: k when free below
// 100, else the smallest free number from 0 (k below 100) or 50 (k of 100
// or more) to 99, else k when free, else the smallest free one above 99. A
// number in use is never taken.
int new_number(int k, std::set<int>& used) {
  int got = -1;
  if (k >= 0 && k < 100 && !used.count(k)) got = k;
  for (int j = (k >= 0 && k < 100) ? 0 : 50; got < 0 && j < 100; ++j)
    if (!used.count(j)) got = j;
  if (got < 0 && !used.count(k)) got = k;
  for (int j = 100; got < 0; ++j)
    if (!used.count(j)) got = j;
  used.insert(got);
  return got;
}

std::unique_ptr<mat_dba::mater> read_material(int unit) {
  auto m = mat_dba::ini_mat();
  fio::record_in r = next(unit);
  fits(r, 14, 4, "A MATERIAL RECORD");
  m->matno = r.i4();
  m->mtype = r.i4();
  r.ints(m->matdef);
  const ivec& d = m->matdef;
  if (d(9) < 0 || d(10) < 0 || d(11) < 0 || d(12) < 0)
    runend("IMMTSC: MATERIAL " + std::to_string(m->matno) + " OF THE IMPORT FILE HAS A NEGATIVE COUNT");
  // Every material holds its density in its fifth property, which the mass
  // of each element reads.
  if (d(9) < 5)
    runend("IMMTSC: MATERIAL " + std::to_string(m->matno) + " OF THE IMPORT FILE HOLDS " + std::to_string(d(9)) +
           " PROPERTIES, FEWER THAN THE FIVE EVERY MATERIAL HAS");
  r = next(unit);
  fits(r, (long long)d(9) + d(10) + d(11), 8, "THE PROPERTIES OF A MATERIAL");
  m->prope = rvec(d(9));
  m->propp = rvec(d(10));
  m->props = rvec(d(11));
  r.reals(m->prope);
  r.reals(m->propp);
  r.reals(m->props);
  if (d(12) == 0) return m;
  m->ncurv = d(12);
  r = next(unit);
  m->sscur = std::max(r.i4(), 0);
  for (int j = 1; j <= d(12); ++j) {
    auto c = std::make_unique<mat_dba::curve>();
    r = next(unit);
    fits(r, 1, 8 + namelen, "A CURVE HEADER");
    c->temp = r.r8();
    c->name = r.text(namelen);
    r = next(unit);
    c->np = r.i4();
    if (c->np < 0) runend("IMMTSC: A CURVE OF THE IMPORT FILE HAS A NEGATIVE NUMBER OF POINTS");
    r = next(unit);
    fits(r, 3LL * c->np, 8, "A CURVE");
    c->val.allocate(3, c->np);
    r.reals(c->val);
    mat_dba::add_cur(std::move(c), m->chead, m->ctail);
  }
  // The stress-strain curves stand last in the material's list, with
  // ascending temperatures.
  if (m->sscur > m->ncurv) m->sscur = m->ncurv;
  m->sstmp = rvec(m->sscur);
  int j = 0;
  for (const mat_dba::curve* c = m->chead.get(); c; c = c->next.get())
    if (++j > m->ncurv - m->sscur) m->sstmp(j - (m->ncurv - m->sscur)) = c->temp;
  return m;
}

bool equal(const mat_dba::mater& a, const mat_dba::mater& b) {
  if (a.mtype != b.mtype) return false;
  for (int i = 1; i <= 12; ++i)
    if (a.matdef(i) != b.matdef(i)) return false;
  const ivec& d = a.matdef;
  return near_all(a.prope, b.prope, d(9)) && near_all(a.propp, b.propp, d(10)) && near_all(a.props, b.props, d(11));
}

// The forming-limit curve of an imported section joins the curve database,
// back in fractions of engineering strain.
void read_flc(int unit) {
  auto f = flc_db::new_flc();
  fio::record_in r = next(unit);
  fits(r, 3, 4, "A FORMING-LIMIT CURVE HEADER");
  f->lbl = r.i4();
  f->sttyp = r.i4();
  f->npt = r.i4();
  if (f->npt < 0) runend("IMMTSC: A FORMING-LIMIT CURVE OF THE IMPORT FILE HAS A NEGATIVE NUMBER OF POINTS");
  // Only a curve of a known measure has its values and points written.
  if (f->sttyp >= 1 && f->sttyp <= 3) {
    auto frac = [st = f->sttyp](double e) { return st == 2 ? 0.01 * e : st == 3 ? std::exp(e) - 1.0 : e; };
    r = next(unit);
    fits(r, 4, 8, "THE LIMITS OF A FORMING-LIMIT CURVE");
    f->lmm = r.r8();
    f->lmps = r.r8();
    f->lmls = frac(r.r8());
    f->lmt = r.r8();
    r = next(unit);
    fits(r, 2LL * f->npt, 8, "A FORMING-LIMIT CURVE");
    f->cv.allocate(2, f->npt);
    for (int i = 1; i <= f->npt; ++i) {
      f->cv(1, i) = frac(r.r8());
      f->cv(2, i) = frac(r.r8());
    }
  }
  flc_db::add_flc(std::move(f), flc_db::hpflc, flc_db::tpflc);
  ++flc_db::nflc;
}

// The layer count of a layered shell section sizes the layer arrays of
// every element on it; it must be one the section card gives and one the
// section's own record holds: SHELL1 1 to 7 layers (the points of the
// thickness rule); SHELL2 1 to 7 layers, each with its shear factor in
// rprop(12 + l); SHELL3 a material in iprop(4 + l) for each; SHELL5 at
// least one layer, with the 2 n + 1 integer and 11 n + 23 real properties
// its card sizes. A SOLID section of n > 0 layers has no base material,
// the 2 n + 4 integer properties of its layers (each a material of the
// model) and 41 real ones, 8 n more where its layers have internal
// variables; of no layers, a base material.
void layers_fit(const mat_dba::section& s) {
  const int n = s.iprop.size() >= 1 ? s.iprop(1) : 0;
  bool ok = true;
  if (s.secty == 0 && n != 0) {
    ok = n > 0 && s.mabas < 0 && s.iprop.size() >= 2LL * n + 4 &&
         s.rprop.size() >= 41LL + (s.iprop(3) > 0 ? 8LL * n : 0LL);
    for (int l = 1; ok && l <= n; ++l) ok = s.iprop(4 + l) >= 1 && s.iprop(4 + l) <= mat_dba::pmats.size();
  }
  if (s.secty == 11) ok = n >= 1 && n <= 7;
  if (s.secty == 12) ok = n >= 1 && n <= 7 && s.rprop.size() >= 12 + n;
  if (s.secty == 13) ok = n >= 0 && s.iprop.size() >= 4 + (long long)n;
  if (s.secty == 15)
    ok = n >= 1 && s.iprop.size() >= 2LL * n + 1 && s.rprop.size() >= 11LL * n + 23;
  if (!ok)
    runend("IMMTSC: SECTION " + std::to_string(s.secno) + " OF THE IMPORT FILE GIVES " + std::to_string(n) +
           " LAYERS, WHICH A SECTION OF ITS TYPE AND RECORD CANNOT HAVE");
}

std::unique_ptr<mat_dba::section> read_section(int unit) {
  auto s = mat_dba::ini_sect();
  fio::record_in r = next(unit);
  fits(r, 8, 4, "A SECTION RECORD");
  s->secno = r.i4();
  s->secty = r.i4();
  s->mabas = r.i4();
  r.ints(s->secdef);
  const ivec& d = s->secdef;
  if (d(1) < 0 || d(2) < 0 || d(4) < 0)
    runend("IMMTSC: SECTION " + std::to_string(s->secno) + " OF THE IMPORT FILE HAS A NEGATIVE COUNT");
  if (const auto [ni, nr] = sec_util::least_counts(s->secty); d(1) < ni || d(2) < nr)
    runend("IMMTSC: SECTION " + std::to_string(s->secno) + " OF THE IMPORT FILE HOLDS " + std::to_string(d(1)) +
           " INTEGER AND " + std::to_string(d(2)) + " REAL PROPERTIES, FEWER THAN A SECTION OF TYPE " +
           std::to_string(s->secty) + " HAS");
  r = next(unit);
  fits(r, 4LL * d(1) + 8LL * d(2), 1, "THE PROPERTIES OF A SECTION");
  s->iprop = ivec(d(1));
  s->rprop = rvec(d(2));
  r.ints(s->iprop);
  r.reals(s->rprop);
  mat_dba::postv* last = nullptr;
  for (int g = 1; g <= d(4); ++g) {
    auto p = std::make_unique<mat_dba::postv>();
    r = next(unit);
    fits(r, 2LL * 4 + 7LL * postlen, 1, "A POST-PROCESS GROUP");
    p->type = r.i4();
    p->dim = r.i4();
    for (std::string& n : p->name) n = r.text(postlen);
    mat_dba::postv* raw = p.get();
    (last ? last->next : s->postp) = std::move(p);
    last = raw;
  }
  if (d(5) >= 3 && d(1) >= 3 && s->iprop(3) > 0) read_flc(unit);
  layers_fit(*s);
  return s;
}

bool equal(const mat_dba::section& a, const mat_dba::section& b) {
  if (a.secty != b.secty || a.mabas != b.mabas) return false;
  for (int i = 1; i <= 5; ++i)
    if (a.secdef(i) != b.secdef(i)) return false;
  const int n1 = a.secdef(1);
  if (a.iprop.size() < n1 || b.iprop.size() < n1) return false;
  for (int i = 1; i <= n1; ++i)
    if (a.iprop(i) != b.iprop(i)) return false;
  return near_all(a.rprop, b.rprop, a.secdef(2));
}

}  // namespace immtsc_pass
}  // namespace

void immtsc(int iunit, int nm, int ns, imat& mn, imat& sn) {
  using namespace immtsc_pass;
  using namespace mat_dba;
  if (nm < 0 || ns < 0) runend("IMMTSC: NEGATIVE NUMBER OF MATERIALS OR SECTIONS IN THE IMPORT FILE");
  // A material takes at least its record of 14 integers and its property
  // record, a section its record of 8 integers and its property record,
  // each framed by two 4-byte lengths.
  import_count(iunit, nm, (8 + 14 * 4) + 8, "IMMTSC", "MATERIALS");
  import_count(iunit, ns, (8 + 8 * 4) + 8, "IMMTSC", "SECTIONS");
  mn = imat(2, nm);
  sn = imat(2, ns);
  mn.fill(-1);
  sn.fill(-1);

  std::set<int> used = numbers_in_use(mhead.get(), &mater::matno);
  for (int i = 1; i <= nm; ++i) {
    std::unique_ptr<mater> m = read_material(iunit);
    mn(1, i) = m->matno;
    const mater* same = nullptr;
    for (const mater* p = mhead.get(); p && !same; p = p->next.get())
      if (equal(*m, *p)) same = p;
    if (same) {
      mn(2, i) = same->matno;
      continue;
    }
    m->matno = new_number(m->matno, used);
    mn(2, i) = m->matno;
    add_mat(std::move(m), mhead, mtail);
    ++numats;
  }
  if (nm > 0) set_pmats();

  used = numbers_in_use(shead.get(), &section::secno);
  if (flc_db::nflc == 0) flc_db::ini_flc_db();
  for (int i = 1; i <= ns; ++i) {
    std::unique_ptr<section> s = read_section(iunit);
    sn(1, i) = s->secno;
    if (s->mabas >= 0) {
      int model = -1;
      for (int j = 1; j <= nm && model < 0; ++j)
        if (mn(1, j) == s->mabas) model = mn(2, j);
      if (model < 0)
        runend("IMMTSC: SECTION " + std::to_string(s->secno) + " OF THE IMPORT FILE NAMES MATERIAL " +
               std::to_string(s->mabas) + ", WHICH THE FILE DOES NOT HOLD");
      s->mabas = model;
    }
    const section* same = nullptr;
    for (const section* p = shead.get(); p && !same; p = p->next.get())
      if (equal(*s, *p)) same = p;
    if (same) {
      sn(2, i) = same->secno;
      continue;
    }
    s->secno = new_number(s->secno, used);
    sn(2, i) = s->secno;
    if (s->mabas >= 0) {
      bool found = false;
      mat_search(s->mabas, found, s->mtbas);
    }
    add_sect(std::move(s), shead, stail);
    ++nusect;
  }
  if (ns > 0) set_psecs();
}

mat_dba::section& import_section(int file_secno, int& position, std::string_view who) {
  const imat& snn = mat_dba::snn;
  for (int j = 1; j <= snn.size(2); ++j) {
    if (snn(1, j) != file_secno) continue;
    bool found = false;
    mat_dba::section* s = nullptr;
    mat_dba::sect_search(snn(2, j), found, s, &position);
    if (!found) break;
    return *s;
  }
  runen3(std::string(who) + ": SECTION " + std::to_string(file_secno) +
         " OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL");
}

}  // namespace vosk
