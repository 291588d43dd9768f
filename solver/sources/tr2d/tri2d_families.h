// The two families of the plane triangles as the shared set input and set
// tasks see them (tri2d_sets.h): TR2D (type 20) and TTR2D (type 19).
#pragma once

#include <memory>

#include "tr2d/ele20_db.h"
#include "tr2d/tri2d_sets.h"
#include "ttr2d/ele19_db.h"

namespace vosk::tri2d {

struct tr2d_family {
  using elem = ele20_db::ele20;
  using set = ele20_db::ele20_set;
  static std::unique_ptr<set>& head() { return ele20_db::head; }
  static set*& tail() { return ele20_db::tail; }
  static constexpr const twin& kernels = tr2d;
  static constexpr int type = 20;
  static constexpr const char* type_name = "TR2D";
  static constexpr const char* input_name = "INPD20";
  static constexpr const char* cards_name = "ELMD20";
  static constexpr const char* euler_in_plane_stress = "RESV20: EULER FORMULATION not allowed in plane stress";
  static constexpr bool quad2t = true;
  static constexpr bool secdat_export = true;
  // A SOLID section on a material of type 1, 5 (elastic only), 6 or 30;
  // nvare 5 (9 with kinematic hardening) for a plastic material, one more
  // for type 1 with von Mises, the material's NVARE more for type 30.
  static card_section section_of(int isec, bool eulrf);
  static void variables(elem& e, const card_section& c, bool eulrf);
  static void activate_more(set&) {}
};

struct ttr2d_family {
  using elem = ele19_db::ele19;
  using set = ele19_db::ele19_set;
  static std::unique_ptr<set>& head() { return ele19_db::head; }
  static set*& tail() { return ele19_db::tail; }
  static constexpr const twin& kernels = ttr2d;
  static constexpr int type = 19;
  static constexpr const char* type_name = "TTR2D";
  static constexpr const char* input_name = "INPD19";
  static constexpr const char* cards_name = "ELMD19";
  static constexpr const char* euler_in_plane_stress = "RESV19: EULER FORMULATION not allowed in plane stress";
  static constexpr bool quad2t = false;
  static constexpr bool secdat_export = false;
  // A SOLID section on a von Mises material of type 4, in a set of the
  // Eulerian form and not in plane stress (what the family's forces
  // integrate); nvare 6.
  static card_section section_of(int isec, bool eulrf);
  static void variables(elem& e, const card_section& c, bool eulrf);
  // In a thermal analysis every temperature code of the vertices becomes 0.
  static void activate_more(set& s);
};

}  // namespace vosk::tri2d
