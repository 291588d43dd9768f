// Spot-weld element sets (element type 1): the list of sets, each with its
// list of welds and their nodes. Only what the tool motion reads exists so
// far: the nodes of every weld.
#pragma once

#include <memory>

#include "auxil/farray.h"

namespace vosk::ele01_db {

// One spot weld: its internal node numbers (2 or 6).
struct ele01 {
  ivec lnods;
  std::unique_ptr<ele01> next;

  ele01() = default;
  ele01(const ele01&) = delete;
  ele01& operator=(const ele01&) = delete;
  ~ele01() {
    while (next) next = std::move(next->next);
  }
};

// One spot-weld element set.
struct ele01_set {
  std::unique_ptr<ele01> head;
  ele01* tail = nullptr;
  std::unique_ptr<ele01_set> next;

  ele01_set() = default;
  ele01_set(const ele01_set&) = delete;
  ele01_set& operator=(const ele01_set&) = delete;
  ~ele01_set() {
    while (next) next = std::move(next->next);
  }
};

inline std::unique_ptr<ele01_set> head;

inline void reset() { head.reset(); }

}  // namespace vosk::ele01_db
