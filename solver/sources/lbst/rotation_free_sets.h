// The list pattern of the element sets of the rotation-free shell triangles
// (LBST, TLBST, NBST): a module keeps its sets in one singly linked list
// (head, tail), a set keeps its elements in another, and a pointer array
// pelems gives the elements in list order for indexed and parallel access.
//
// The family supplies its records: a set type S with the fields sname,
// nelem, nreqs, narch, logst, head (owning the first element), tail,
// pelems (1-based array of wrappers with a field p) and next (owning the
// next set); an element type E with numel and next (owning the next
// element). Records free the chain behind them in their destructors
// (drop_chain), so lists of any length are freed in a loop.
//
// The operations check nothing: a search that finds nothing answers false
// with both pointers null, and the callers decide. None of them changes a
// set's nelem; the callers count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "auxil/chain.h"
#include "auxil/fmat.h"
#include "input/runend.h"

namespace vosk {

template <class S, class E>
struct rf_set_list {
  // ---- sets ----

  // Appends the set at the tail of the list head/tail.
  static void add(std::unique_ptr<S> s, std::unique_ptr<S>& head, S*& tail) {
    append_chain(head, tail, std::move(s));
  }

  // The first set named name (both without trailing blanks, case-sensitive):
  // posic the set and anter its predecessor (null for the first set); both
  // null when there is none.
  static bool srch(const std::unique_ptr<S>& head, S*& anter, S*& posic, std::string_view name) {
    anter = nullptr;
    const std::string_view want = trim(name);
    for (S* p = head.get(); p; anter = p, p = p->next.get()) {
      if (trim(p->sname) == want) {
        posic = p;
        return true;
      }
    }
    anter = posic = nullptr;
    return false;
  }

  // Unlinks the set posic (predecessor anter) and frees its elements; the
  // emptied set record is handed back to the caller, and anter and posic
  // are null afterwards.
  static std::unique_ptr<S> del(std::unique_ptr<S>& head, S*& tail, S*& anter, S*& posic) {
    std::unique_ptr<S> s = unlink_chain_after(head, tail, anter);
    drop_chain(s->head);
    s->tail = nullptr;
    anter = posic = nullptr;
    return s;
  }

  // ---- elements ----

  static void add_e(std::unique_ptr<E> e, std::unique_ptr<E>& head, E*& tail) {
    append_chain(head, tail, std::move(e));
  }

  // Inserts e directly after the element top; tail follows when top was last.
  static void ins_e(std::unique_ptr<E> e, E* top, E*& tail) { insert_after_chain(top, tail, std::move(e)); }

  // The first element labelled kelem, as srch finds a set.
  static bool srch_e(const std::unique_ptr<E>& head, E*& anter, E*& posic, int kelem) {
    anter = nullptr;
    for (E* p = head.get(); p; anter = p, p = p->next.get()) {
      if (p->numel == kelem) {
        posic = p;
        return true;
      }
    }
    anter = posic = nullptr;
    return false;
  }

  // Unlinks and frees the element posic (predecessor anter); posic then
  // names the element that followed it (the new head when anter is null).
  static void del_e(std::unique_ptr<E>& head, E*& tail, E* anter, E*& posic) {
    unlink_chain_after(head, tail, anter).reset();
    posic = anter ? anter->next.get() : head.get();
  }

  // The same, posic null afterwards.
  static void cut_e(std::unique_ptr<E>& head, E*& tail, E* anter, E*& posic) {
    unlink_chain_after(head, tail, anter).reset();
    posic = nullptr;
  }

  // Frees one element that is in no list (its next already empty).
  static void dalloc_e(std::unique_ptr<E>& e) { e.reset(); }

  // ---- the set's values ----

  // pelems(1..nelem) = the elements in list order.
  static void update_pelems(S& s) {
    const int n = std::max(s.nelem, 0);
    s.pelems.allocate(n);
    E* e = s.head.get();
    for (int i = 1; i <= n; ++i) {
      s.pelems(i).p = e;
      if (e) e = e->next.get();
    }
  }

  // indic not 0: name, counts and strain flag out of the set; indic 0: into
  // it (the name cut to 30 characters).
  static void comm(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, S& s, bool& logst) {
    if (indic != 0) {
      elsnam = s.sname;
      nelem = s.nelem;
      nreqs = s.nreqs;
      narch = s.narch;
      logst = s.logst;
    } else {
      s.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
      s.nelem = nelem;
      s.nreqs = nreqs;
      s.narch = narch;
      s.logst = logst;
    }
  }
};

// The force loops ask for an element's record some elements ahead of its
// turn (the records lie apart in memory, and an element's work hides their
// fetch), and for its layer state once the record is there.
// The lines of bytes b .. e - 1 from p asked for.
inline void rf_prefetch_bytes(const void* p, std::size_t b, std::size_t e) {
  const char* c = static_cast<const char*>(p);
  for (std::size_t o = b; o < e; o += 64) __builtin_prefetch(c + o);
}
template <class E>
inline void rf_prefetch_record(const E* p) {
  std::size_t n = sizeof(E);
  // A record's curvature mending (bend), last, is not read by the loop.
  if constexpr (requires { p->bend; })
    n = std::size_t(reinterpret_cast<const char*>(&p->bend) - reinterpret_cast<const char*>(p));
  rf_prefetch_bytes(p, 0, n);
}
template <class E>
inline void rf_prefetch_layers(const E* p) {
  const double* c = p->gausv.data();
  if (!c) return;
  rf_prefetch_bytes(c, 0, std::size_t(p->gausv.size()) * sizeof(double));
}

}  // namespace vosk
