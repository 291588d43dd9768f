// The restart section of the export requests.
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/export_db.h"

namespace vosk::export_db {

namespace {

constexpr int dump_unit = 50, rest_unit = 51;
constexpr int set_name_len = 30, file_name_len = 128;

}  // namespace

void dump_exp_data() {
  wrec(dump_unit, fio::record().i4(neset));
  for (int k = 0; k < neset; ++k) {
    const export_set& e = exp_d[std::size_t(k)];
    fio::record r;
    r.text(e.name, set_name_len).text(e.fname, file_name_len);
    r.l4(e.ascii).l4(e.cooro).l4(e.matsc).l4(e.bound).l4(e.narin).l4(e.displ).l4(e.tempr).l4(e.inter);
    wrec(dump_unit, r);
  }
}

// The requests are read one record at a time: a damaged count ends at the
// end of the file instead of sizing anything.
void rest_exp_data() {
  const int n = rrec(rest_unit, "REST_EXP_DATA").i4();
  if (n <= 0) return;
  exp_d.clear();
  for (int k = 0; k < n; ++k) {
    fio::record_in r = rrec(rest_unit, "REST_EXP_DATA");
    export_set e;
    e.name = r.text(set_name_len);
    e.fname = r.text(file_name_len);
    e.ascii = r.l4();
    e.cooro = r.l4();
    e.matsc = r.l4();
    e.bound = r.l4();
    e.narin = r.l4();
    e.displ = r.l4();
    e.tempr = r.l4();
    e.inter = r.l4();
    exp_d.push_back(std::move(e));
  }
  neset = n;
}

}  // namespace vosk::export_db
