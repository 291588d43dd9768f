#include "input/openfi.h"

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"

namespace vosk::c_input {

std::string dir_prefix() {
  std::string d(trim(name_db::input_path));
  return d.empty() ? std::string("./") : d + "/";
}

namespace {

// An open that fails stops the run with the platform's error text.
void must(int rc) {
  if (rc != 0) runen3(fio::last_error());
}

}  // namespace

void openfi(int nfile, std::string* rest, int*, int* flag, int* oflag) {
  const std::string dir = dir_prefix();
  const std::string out(trim(name_db::output));
  const fio::status st = gvar_db::actchk ? fio::status::scratch : fio::status::unknown;
  const fio::position pos = (flag && *flag == 1) ? fio::position::append : fio::position::asis;
  using fio::form;
  switch (nfile) {
    case 2:
      must(fio::open(2, dir + out + ".tim", {form::formatted, st, fio::position::asis}));
      break;
    case 5:
      name_db::gen_data_file = false;
      must(fio::open(lispa0::ludat, dir + std::string(trim(name_db::input)),
                     {form::formatted, fio::status::old, fio::position::asis, fio::action::read}));
      must(fio::open(lispa0::lures, dir + out + ".rsn", {form::formatted, fio::status::unknown}));
      must(fio::open(58, dir + out + ".deb", {form::formatted, fio::status::unknown}));
      break;
    case 55:
      must(fio::open(55, dir + out + ".rep",
                     {form::formatted, gvar_db::actchk ? fio::status::replace : fio::status::unknown,
                      fio::position::append}));
      break;
    case 62:
      must(fio::open(62, dir + out + ".rpt", {form::formatted, fio::status::unknown, fio::position::append}));
      break;
    default: {
      std::string r = rest ? std::string(trim(*rest)) : std::string();
      int rc = fio::open(nfile, out + r, {form::formatted, fio::status::unknown, pos});
      if (oflag) *oflag = rc;
      must(rc);
      break;
    }
  }
}

}  // namespace vosk::c_input
