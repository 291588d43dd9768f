// Singly linked list of real vectors (see vreal_db.h for the list layout).
#pragma once

#include <memory>

#include "auxil/farray.h"

namespace vosk {

struct vstr_db {
  int dim = 0;
  rvec vec;  // vec(1..dim)
  std::unique_ptr<vstr_db> next;

  vstr_db() = default;
  vstr_db(const vstr_db&) = delete;
  vstr_db& operator=(const vstr_db&) = delete;
  ~vstr_db();
};

namespace vstru_db {

// A record of dim zeros.
std::unique_ptr<vstr_db> new_vec(int dim);
void add_vec(std::unique_ptr<vstr_db> new_, std::unique_ptr<vstr_db>& head, vstr_db*& last);
// Frees one record that is in no list (elm becomes null).
void del_vec(std::unique_ptr<vstr_db>& elm);
void dalloc_vec(std::unique_ptr<vstr_db>& head, vstr_db*& last);

}  // namespace vstru_db
}  // namespace vosk
