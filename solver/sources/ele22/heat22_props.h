// The heat-conduction values of a HEAT2 or HEAT3 section: density (elastic property
// 5 of its material), heat capacity and conductivity (thermal properties 1
// and 2; 0 when the material carries none).
#pragma once

#include <string>
#include <string_view>

#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::ele22_db {

struct heat22_props {
  double rho = 0.0, c = 0.0, k = 0.0;

  static heat22_props of(const mat_dba::section& sect) {
    heat22_props p;
    const mat_dba::mater& m = *sect.mtbas;
    p.rho = m.prope.size() >= 5 ? m.prope(5) : 0.0;
    p.c = m.props.size() >= 1 ? m.props(1) : 0.0;
    p.k = m.props.size() >= 2 ? m.props(2) : 0.0;
    return p;
  }
  // The values of section number secno (checked at input); family names the
  // set's type in the stop ("HEAT2", "HEAT3").
  static heat22_props of_number(int secno, std::string_view family) {
    bool found = false;
    mat_dba::section* sect = nullptr;
    mat_dba::sect_search(secno, found, sect);
    if (!found || !sect->mtbas)
      runen3(std::string(family) + ": NO SECTION NUMBER " + std::to_string(secno) + " WITH A MATERIAL");
    return of(*sect);
  }
};

// The values of the sections of consecutive elements: looked up again only
// when the section number differs from the one before.
class heat22_sections {
 public:
  explicit heat22_sections(std::string_view family) : family_(family) {}
  const heat22_props& of(int secno) {
    if (secno != last_) {
      last_ = secno;
      props_ = heat22_props::of_number(secno, family_);
    }
    return props_;
  }

 private:
  std::string_view family_;
  int last_ = -1;
  heat22_props props_;
};

}  // namespace vosk::ele22_db
