// One column of a 2-D array (a slave node's column of issdb, rssdb, prdat),
// seen through its first entry: rows from 1, as the array's own indices.
// It holds no length; the caller hands over a column of the rows it reads.
#pragma once

namespace vosk {

template <class T>
struct fcolumn {
  T* p;
  T& operator()(int r) const { return p[r - 1]; }
};

}  // namespace vosk
