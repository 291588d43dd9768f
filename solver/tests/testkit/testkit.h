// Shared helpers of the unit tests: a fresh temporary folder per test, reading
// a whole file, and returning the modules of the foundation to their start.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "testkit/paths.h"  // VOSK_EXE, VOSK_CASES_DIR and the like

namespace vosk::testkit {

// A fresh empty folder, removed with its contents when the object goes.
class tmpdir {
 public:
  tmpdir();
  ~tmpdir();
  tmpdir(const tmpdir&) = delete;
  tmpdir& operator=(const tmpdir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string slurp(const std::string& path);
std::vector<std::string> lines_of(const std::string& path);
void spit(const std::string& path, const std::string& text);

// Closes every unit and resets the modules that hold state: the resets
// registered by the files of testkit/resets/, one file per group of modules
// (`const testkit::reset_entry resets{&mod_a::reset, &mod_b::reset};`).
void reset_all();

struct reset_entry {
  reset_entry(std::initializer_list<void (*)()> fs);
};
std::vector<void (*)()>& reset_registry();

// While it lives, the parallel loops take the threads their work pays for
// also when other programs keep the machine's cores busy (as on a quiet
// machine), so that tests that compare thread counts run on them.
class busy_cores_used {
 public:
  busy_cores_used() : leave_(leave_busy_cores) { leave_busy_cores = false; }
  ~busy_cores_used() { leave_busy_cores = leave_; }
  busy_cores_used(const busy_cores_used&) = delete;
  busy_cores_used& operator=(const busy_cores_used&) = delete;

 private:
  bool leave_;
};

// While it lives, every parallel loop takes a thread per `grain` items (one
// by default), so that small sets run on several threads, and as many as
// asked also on a busy machine.
class small_grains {
 public:
  explicit small_grains(int grain = 1) {
    for (int* g : grains()) {
      saved_.push_back(*g);
      *g = grain;
    }
  }
  ~small_grains() {
    std::size_t k = 0;
    for (int* g : grains()) *g = saved_[k++];
  }
  small_grains(const small_grains&) = delete;
  small_grains& operator=(const small_grains&) = delete;

 private:
  static std::vector<int*> grains() {
    namespace lg = loop_grains;
    return {&lg::lbst,  &lg::nbst,   &lg::tlbst,        &lg::tlbst_heat,  &lg::rbst, &lg::bst,
            &lg::solag, &lg::ssolag, &lg::sprism, &lg::thermal_solid_heat, &lg::tr2d, &lg::shelq, &lg::shelt,
            &lg::shelt_one_point, &lg::solid, &lg::tetra, &lg::prism, &lg::truss, &lg::beam, &lg::beam2, &lg::spot, &lg::spot_two_node, &lg::rigid_heat, &lg::rigid_heat_step, &lg::tetra_nodes, &lg::tetra_nodal,
            &lg::ttr2d, &lg::ttr2d_heat, &lg::quad4, &lg::quadl, &lg::quad4_step, &lg::quadl_step, &lg::shrev, &lg::heat2, &lg::heat3, &lg::cont4_search, &lg::cont4_force,
            &lg::nodal_update, &lg::position_update, &lg::cont1, &lg::cont2, &lg::cont3};
  }
  std::vector<int> saved_;
  busy_cores_used all_;
};

}  // namespace vosk::testkit
