/*
 * Two independent tables live here: the set counts per element type, and the object names in a
 * vector searched from the front. The counts in nelms are the source from which elsets derives
 * eset, esets and rot_free, so it has to run again after a count changes. Each change to the
 * registry refreshes n_names, which the dump writes as the number of name records. The restart
 * reads records in the order the dump wrote them.
 */
#include "mainp/esets_db.h"

#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"

namespace vosk::esets_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

// A name as the registry keeps it: cut to 30 characters, trailing blanks dropped.
std::string key(std::string_view name) {
  // Cutting comes before trimming, so a blank left at the end by the cut goes too. Names that
  // differ only after character 30 count as equal.
  return std::string(trim(name.substr(0, std::min<std::size_t>(name.size(), namelen))));
}

bool rotation_free() {
  int n = 0;
  for (int i : {11, 12, 13, 14, 15, 24, 25}) n += nelms(i) > 0 ? 1 : 0;
  return n > 0;
}

fio::record_in get() { return rrec(uin, "REST_ESETS"); }

}  // namespace

void elsets() {
  esets = 0;
  eset.fill(0);
  // Counts above zero for types 2 and 5 alone give eset = 2, 5, 0, ... and esets = 2.
  for (int i = 1; i <= ntypes; ++i)
    if (nelms(i) > 0) eset(++esets) = i;
  rot_free = rotation_free();
}

void add_name(std::string_view name, int stype) {
  const std::string k = key(name);
  for (const set_label& e : registry) {
    if (e.stype == stype && e.sname == k) {
      // A kind outside 1 to 10 has no entry in snames, so the message leaves it blank.
      const std::string kind = stype >= 1 && stype <= 10 ? snames(stype) : std::string();
      const std::string line = " label " + k + " already used for a " + kind;
      fio::screen(line);
      wline(55, line);
      runend("same name used for different objects");
    }
  }
  registry.push_back({k, stype});
  n_names = int(registry.size());
}

void delete_name(std::string_view name, int stype, int* iostat) {
  const std::string k = key(name);
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->stype == stype && it->sname == k) {
      registry.erase(it);
      n_names = int(registry.size());
      if (iostat) *iostat = 1;
      // The erase invalidates the iterator, so the loop must end here.
      return;
    }
  }
  if (iostat) *iostat = -1;
}

void search_name(std::string_view name, bool& found, int& stype) {
  found = false;
  const std::string k = key(name);
  for (const set_label& e : registry) {
    if (e.sname != k) continue;
    // The first match in registration order wins. stype is overwritten, so a caller must set it to
    // 0 again before another wildcard search; on a miss it stays unchanged.
    if (stype == 0) {
      found = true;
      stype = e.stype;
      return;
    }
    if (stype == e.stype) {
      found = true;
      return;
    }
  }
}

void dump_esets() {
  fio::record r;
  r.i4(n_names);
  wrec(uout, r);
  for (const set_label& e : registry) {
    r.clear();
    r.text(e.sname, namelen).i4(e.stype);
    wrec(uout, r);
  }
  r.clear();
  // rest_esets reads these fields back in this same order.
  r.ints(eset).i4(esets).ints(nelms);
  wrec(uout, r);
}

void rest_esets() {
  fio::record_in r = get();
  const int n = r.i4();
  if (n < 0) runen3("REST_ESETS: NEGATIVE NUMBER OF NAMES READ AT RESTART");
  registry.clear();
  for (int i = 1; i <= n; ++i) {
    r = get();
    std::string s = r.text(namelen);
    // Record 1 holds the count, so name i is in record i + 1.
    const int t = rest_range("REST_ESETS", "RECORD " + std::to_string(i + 1) + " OF THE ELEMENT-SET REGISTRY",
                             "NAME KIND", r.i4(), 1, int(snames.size()));
    registry.push_back({std::move(s), t});
  }
  n_names = int(registry.size());
  r = get();
  r.ints(eset);
  esets = r.i4();
  r.ints(nelms);
  if (esets < 0 || esets > ntypes) runen3("REST_ESETS: NON-VALID NUMBER OF ELEMENT TYPES READ AT RESTART");
  // The types with sets, ascending, each with its sets counted.
  const std::string last = "RECORD " + std::to_string(n + 2) + " OF THE ELEMENT-SET REGISTRY";
  for (int k = 1; k <= esets; ++k) {
    // The lower bound forces strictly ascending types: after 2, the next must lie in 3 to 28.
    rest_range("REST_ESETS", last, "ELEMENT TYPE", eset(k), k == 1 ? 1 : eset(k - 1) + 1, ntypes);
    rest_range("REST_ESETS", last, "SET COUNT", nelms(eset(k)), 1, 2147483647);
  }
  // The loop above checks just the listed types; this count also catches a type that has sets but
  // is absent from eset.
  int with_sets = 0;
  for (int t = 1; t <= ntypes; ++t)
    if (rest_range("REST_ESETS", last, "SET COUNT", nelms(t), 0, 2147483647) > 0) ++with_sets;
  rest_require(with_sets == esets, "REST_ESETS", last, "THE SET COUNTS DO NOT AGREE WITH THE TYPES WITH SETS");
  // Not stored in the file, so it is derived again from the counts.
  rot_free = rotation_free();
}

void reset() {
  nelms = ivec(ntypes);
  eset = ivec(ntypes);
  esets = 0;
  rot_free = false;
  registry.clear();
  n_names = 0;
  for (int i = 1; i <= ntypes; ++i) inpd(i) = built_input(i);
}

}  // namespace vosk::esets_db
