// Multi-dimensional arrays of the solver: 1-based by default (any lower bound
// per dimension), column-major (the first index varies fastest, so coord(i, n)
// keeps the components of node n together), bounds checked when the build
// defines VOSK_BOUNDS_CHECK and unchecked otherwise.
//
// resize() keeps the entries whose indices exist in both shapes; data() gives
// the raw pointer for hot loops. An array may be "unallocated" (no storage,
// allocated() false), as the dynamic arrays of the model database are before
// the first equation numbering.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

namespace vosk {

// Index range of one dimension: lo to hi inclusive (hi < lo is an empty range).
struct span_t {
  int lo = 1;
  int hi = 0;
  constexpr span_t() = default;
  constexpr span_t(int n) : lo(1), hi(n) {}  // NOLINT: an extent n means 1..n
  constexpr span_t(int l, int h) : lo(l), hi(h) {}
  constexpr std::ptrdiff_t extent() const { return hi >= lo ? std::ptrdiff_t(hi) - lo + 1 : 0; }
};

[[noreturn]] void farray_bounds_fault(int dim, long long index, int lo, int hi);

// The indexed accessors of the arrays. In a bounds-checked clang build they
// are always inlined (clang's -O1 inlines only what is declared inline),
// and they skip UndefinedBehaviorSanitizer's pointer-overflow check: each
// checks its indices against the shape before it forms the address, which
// already finds every address the check would. A call and that check for
// every array entry made a sanitized shell run 1.4 times as long.
#if defined(VOSK_BOUNDS_CHECK) && defined(__clang__)
#define VOSK_CHECKED_ACCESS [[gnu::always_inline]] __attribute__((no_sanitize("pointer-overflow")))
#else
#define VOSK_CHECKED_ACCESS
#endif

template <class T, int Rank>
class farray {
  static_assert(Rank >= 1 && Rank <= 7, "farray supports ranks 1 to 7");

 public:
  using value_type = T;

  farray() = default;

  // farray<double,2> a(3, n) gives a(1..3, 1..n); farray<int,1> b(span_t{0, 9}) gives b(0..9).
  template <class... S>
    requires(sizeof...(S) == Rank && (std::is_convertible_v<S, span_t> && ...))
  explicit farray(S... s) {
    allocate(span_t(s)...);
  }

  farray(const farray& o) { *this = o; }
  farray(farray&& o) noexcept { swap(o); }
  farray& operator=(const farray& o) {
    if (this == &o) return *this;
    if (!o.alloc_) {
      deallocate();
      return *this;
    }
    lo_ = o.lo_;
    ext_ = o.ext_;
    str_ = o.str_;
    size_ = o.size_;
    off_ = o.off_;
    data_.reset(size_ > 0 ? new T[size_] : nullptr);
    std::copy(o.data_.get(), o.data_.get() + size_, data_.get());
    alloc_ = true;
    return *this;
  }
  farray& operator=(farray&& o) noexcept {
    farray tmp(std::move(o));
    swap(tmp);
    return *this;
  }
  void swap(farray& o) noexcept {
    std::swap(lo_, o.lo_);
    std::swap(ext_, o.ext_);
    std::swap(str_, o.str_);
    std::swap(size_, o.size_);
    std::swap(off_, o.off_);
    std::swap(data_, o.data_);
    std::swap(alloc_, o.alloc_);
  }

  // Allocates with value-initialised entries (0, 0.0, false, empty text); drops old contents.
  template <class... S>
    requires(sizeof...(S) == Rank && (std::is_convertible_v<S, span_t> && ...))
  void allocate(S... s) {
    std::array<span_t, Rank> sp{span_t(s)...};
    set_shape(sp);
    data_.reset(size_ > 0 ? new T[size_]() : nullptr);
    alloc_ = true;
  }

  // New shape keeping the entries whose indices lie in both shapes; new entries
  // are value-initialised (or take fill when given through resize_fill).
  template <class... S>
    requires(sizeof...(S) == Rank && (std::is_convertible_v<S, span_t> && ...))
  void resize(S... s) {
    resize_fill_arr(std::array<span_t, Rank>{span_t(s)...}, T());
  }
  template <class... S>
    requires(sizeof...(S) == Rank && (std::is_convertible_v<S, span_t> && ...))
  void resize_fill(const T& fill, S... s) {
    resize_fill_arr(std::array<span_t, Rank>{span_t(s)...}, fill);
  }

  // Storage for the given shape (value-initialised) that does not make the
  // array allocated: allocated() stays false, and no index is valid, until
  // publish() makes it allocated with that storage. A loop that must not
  // allocate (a parallel element loop) can so give an array its first
  // contents, the storage having been reserved before it. Copying a
  // reserved array copies nothing.
  template <class... S>
    requires(sizeof...(S) == Rank && (std::is_convertible_v<S, span_t> && ...))
  void reserve(S... s) {
    std::array<span_t, Rank> sp{span_t(s)...};
    set_shape(sp);
    data_.reset(size_ > 0 ? new T[size_]() : nullptr);
    alloc_ = false;
  }
  bool reserved() const { return !alloc_ && data_ != nullptr; }
  void publish() {
    if (data_) alloc_ = true;
  }

  void deallocate() {
    data_.reset();
    alloc_ = false;
    lo_.fill(1);
    ext_.fill(0);
    str_.fill(0);
    size_ = 0;
    off_ = 0;
  }

  bool allocated() const { return alloc_; }
  std::ptrdiff_t size() const { return size_; }
  std::ptrdiff_t size(int dim) const { return ext_[dim - 1]; }
  int lbound(int dim = 1) const { return lo_[dim - 1]; }
  int ubound(int dim = 1) const { return int(lo_[dim - 1] + ext_[dim - 1] - 1); }
  bool empty() const { return size_ == 0; }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + size_; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + size_; }

  void fill(const T& v) { std::fill(begin(), end(), v); }
  farray& operator=(const T& v) {
    fill(v);
    return *this;
  }

  template <class... I>
  VOSK_CHECKED_ACCESS T& operator()(I... i) {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    return data_.get()[index(i...)];
  }
  template <class... I>
  VOSK_CHECKED_ACCESS const T& operator()(I... i) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    return data_.get()[index(i...)];
  }

  // Linear (storage order) access, 0-based; for hot loops and copies.
  T& flat(std::ptrdiff_t k) { return data_[k]; }
  const T& flat(std::ptrdiff_t k) const { return data_[k]; }

  // Pointer to the entry at the given indices (e.g. the start of a column).
  template <class... I>
  VOSK_CHECKED_ACCESS T* ptr(I... i) {
    return data_.get() + index(i...);
  }
  template <class... I>
  VOSK_CHECKED_ACCESS const T* ptr(I... i) const {
    return data_.get() + index(i...);
  }

 private:
  void set_shape(const std::array<span_t, Rank>& sp) {
    std::ptrdiff_t stride = 1;
    off_ = 0;
    for (int d = 0; d < Rank; ++d) {
      lo_[d] = sp[d].lo;
      ext_[d] = sp[d].extent();
      str_[d] = stride;
      off_ += std::ptrdiff_t(lo_[d]) * stride;
      stride *= ext_[d];
    }
    size_ = stride;
  }

  void resize_fill_arr(const std::array<span_t, Rank>& sp, const T& fill) {
    farray old;
    old.swap(*this);
    set_shape(sp);
    data_.reset(size_ > 0 ? new T[size_] : nullptr);
    alloc_ = true;
    std::fill(data_.get(), data_.get() + size_, fill);
    if (!old.alloc_ || old.size_ == 0 || size_ == 0) return;
    // Copy the common index box.
    std::array<int, Rank> lo, hi;
    for (int d = 0; d < Rank; ++d) {
      lo[d] = std::max(lo_[d], old.lo_[d]);
      hi[d] = std::min(int(lo_[d] + ext_[d] - 1), int(old.lo_[d] + old.ext_[d] - 1));
      if (hi[d] < lo[d]) return;
    }
    std::array<int, Rank> i = lo;
    for (;;) {
      std::ptrdiff_t a = -off_, b = -old.off_;
      for (int d = 0; d < Rank; ++d) {
        a += std::ptrdiff_t(i[d]) * str_[d];
        b += std::ptrdiff_t(i[d]) * old.str_[d];
      }
      data_[a] = std::move(old.data_[b]);
      int d = 0;
      while (d < Rank) {
        if (++i[d] <= hi[d]) break;
        i[d] = lo[d];
        ++d;
      }
      if (d == Rank) break;
    }
  }

  // The shape is read through raw pointers: std::array's operator[] is a
  // call of its own in a sanitized -O1 build.
  template <class... I>
  VOSK_CHECKED_ACCESS std::ptrdiff_t index(I... i) const {
    const long long ix[Rank] = {static_cast<long long>(i)...};
    [[maybe_unused]] const int* lo = lo_.data();
    [[maybe_unused]] const std::ptrdiff_t* ext = ext_.data();
    const std::ptrdiff_t* str = str_.data();
    std::ptrdiff_t k = -off_;
    for (int d = 0; d < Rank; ++d) {
#ifdef VOSK_BOUNDS_CHECK
      if (!alloc_ || ix[d] < lo[d] || ix[d] > lo[d] + ext[d] - 1)
        farray_bounds_fault(d + 1, ix[d], lo[d], int(lo[d] + ext[d] - 1));
#endif
      k += std::ptrdiff_t(ix[d]) * str[d];
    }
    return k;
  }

  std::array<int, Rank> lo_{};
  std::array<std::ptrdiff_t, Rank> ext_{};
  std::array<std::ptrdiff_t, Rank> str_{};
  std::ptrdiff_t size_ = 0;
  std::ptrdiff_t off_ = 0;
  std::unique_ptr<T[]> data_;
  bool alloc_ = false;
};

template <class T>
using vec1 = farray<T, 1>;
using ivec = farray<int, 1>;
using rvec = farray<double, 1>;
using lvec = farray<bool, 1>;
using imat = farray<int, 2>;
using rmat = farray<double, 2>;
using rarr3 = farray<double, 3>;
using iarr3 = farray<int, 3>;

}  // namespace vosk
