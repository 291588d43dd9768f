// Singly linked lists of reals, vectors and texts, for data whose size is
// known only when it has all been read. A list is a head that owns the first
// record (each record owns its successor) and a plain pointer to the last;
// records are appended one by one and freed together.
#pragma once

#include <memory>

namespace vosk {

struct vrea_db {
  double val = 0.0;
  std::unique_ptr<vrea_db> next;

  vrea_db() = default;
  vrea_db(const vrea_db&) = delete;
  vrea_db& operator=(const vrea_db&) = delete;
  ~vrea_db();
};

namespace vreal_db {

// A record holding 0, without successor.
std::unique_ptr<vrea_db> new_rea();
// Appends new_ (an empty list gets it as head).
void add_rea(std::unique_ptr<vrea_db> new_, std::unique_ptr<vrea_db>& head, vrea_db*& last);
// Frees every record; head and last become null.
void dalloc_rea(std::unique_ptr<vrea_db>& head, vrea_db*& last);

}  // namespace vreal_db
}  // namespace vosk
