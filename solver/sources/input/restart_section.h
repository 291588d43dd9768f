// The record primitives of a restart section written on one unit and read
// on another: whole records out, records in whose length must fit the
// counts read before them, and arrays of a given count of entries (zeros
// past what an absent or shorter array holds), one record each.
#pragma once

#include <cstddef>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"

namespace vosk {

struct restart_section {
  int uout;         // unit of the restart file being written
  int uin;          // unit of the restart file being read
  const char* who;  // names the section in the messages of a damaged file

  // Writes r as one record (a failed write stops the run) and empties it.
  void put(fio::record& r) const {
    wrec(uout, r);
    r.clear();
  }

  // The next record, whose length must be exactly n items of `bytes` bytes.
  fio::record_in take(const char* rec, long long n, std::size_t bytes) const {
    fio::record_in r = rrec(uin, who);
    rest_require(n >= 0 && r.length() == static_cast<unsigned long long>(n) * bytes, who, rec,
                 "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
    return r;
  }

  // n entries of an array as one record.
  template <class A>
  void ints(fio::record& r, const A& a, long long n) const {
    const long long have = a.allocated() ? static_cast<long long>(a.size()) : 0;
    for (long long i = 0; i < n; ++i) r.i4(i < have ? a.data()[i] : 0);
    put(r);
  }
  template <class A>
  void reals(fio::record& r, const A& a, long long n) const {
    const long long have = a.allocated() ? static_cast<long long>(a.size()) : 0;
    for (long long i = 0; i < n; ++i) r.r8(i < have ? a.data()[i] : 0.0);
    put(r);
  }

  // Table t of shape (rows, cols) read from record rec of rows * cols
  // integers, each entry (an item) checked to lie in lo to hi.
  template <class T>
  void ints_in(const char* rec, T& t, int rows, int cols, const char* item, int lo, int hi) const {
    fio::record_in r = take(rec, static_cast<long long>(rows) * cols, 4);
    t.allocate(rows, cols);
    r.ints(t);
    for (long long i = 0; i < static_cast<long long>(rows) * cols; ++i) rest_range(who, rec, item, t.data()[i], lo, hi);
  }

  // Array a of shape (rows, cols) read from record rec of rows * cols reals.
  template <class A>
  void reals_in(const char* rec, A& a, int rows, int cols) const {
    fio::record_in r = take(rec, static_cast<long long>(rows) * cols, 8);
    a.allocate(rows, cols);
    r.reals(a);
  }
};

}  // namespace vosk
