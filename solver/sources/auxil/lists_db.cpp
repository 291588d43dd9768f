// The list modules of reals, vectors and texts.
#include <algorithm>

#include "auxil/slist.h"
#include "auxil/vreal_db.h"
#include "auxil/vstrg_db.h"
#include "auxil/vstru_db.h"
#include "input/runend.h"

namespace vosk {

// Left to the default, releasing next would recurse one destructor call per item, and a long list
// could exhaust the stack.
vrea_db::~vrea_db() { unlink_chain(next); }
vstr_db::~vstr_db() { unlink_chain(next); }
strg_db::~strg_db() { unlink_chain(next); }

namespace vreal_db {

std::unique_ptr<vrea_db> new_rea() { return std::make_unique<vrea_db>(); }
void add_rea(std::unique_ptr<vrea_db> new_, std::unique_ptr<vrea_db>& head, vrea_db*& last) {
  slist_append(std::move(new_), head, last);
}
void dalloc_rea(std::unique_ptr<vrea_db>& head, vrea_db*& last) { slist_free(head, last); }

}  // namespace vreal_db

namespace vstru_db {

std::unique_ptr<vstr_db> new_vec(int dim) {
  auto r = std::make_unique<vstr_db>();
  r->dim = dim;
  // Only the allocation is clamped: a negative dim gives an empty vec.
  r->vec.allocate(std::max(dim, 0));
  return r;
}
void add_vec(std::unique_ptr<vstr_db> new_, std::unique_ptr<vstr_db>& head, vstr_db*& last) {
  slist_append(std::move(new_), head, last);
}
// The item owns its successors through next, so whatever is still linked behind elm goes with it.
void del_vec(std::unique_ptr<vstr_db>& elm) { elm.reset(); }
void dalloc_vec(std::unique_ptr<vstr_db>& head, vstr_db*& last) { slist_free(head, last); }

}  // namespace vstru_db

namespace vstrg_db {

std::unique_ptr<strg_db> new_strg(int len) {
  auto r = std::make_unique<strg_db>();
  r->len = std::max(len, 0);
  // Blanks fill the item to its full length, which wr_strg relies on when it overwrites in place.
  r->strng.assign(std::size_t(r->len), ' ');
  return r;
}
void add_strg(std::unique_ptr<strg_db> new_, std::unique_ptr<strg_db>& head, strg_db*& last) {
  slist_append(std::move(new_), head, last);
}
void dalloc_strg(std::unique_ptr<strg_db>& head, strg_db*& last) { slist_free(head, last); }

void wr_strg(strg_db& elm, std::string_view string) {
  const std::string_view s = trim(string);
  const std::size_t n = std::min(s.size(), std::size_t(elm.len));
  // Replacing n characters by n keeps strng at len; with len 4, "abcdef" is cut to "abcd".
  elm.strng.replace(0, n, s.substr(0, n));
}

void rd_strg(const strg_db& elm, std::string& string) { string = std::string(trim(elm.strng)); }

// Linear scan for the first match, its 1-based position in iel; later duplicates are never
// reached. No match, or an empty list, gives iel 0 and a null elm. The list keeps ownership of
// elm.
void search_strg(std::string_view string, strg_db* head, int& iel, strg_db*& elm) {
  const std::string_view key = trim(string);
  iel = 0;
  int k = 0;
  for (strg_db* p = head; p; p = p->next.get()) {
    ++k;
    // Both sides are trimmed, so padding to different lengths does not prevent a match.
    if (trim(p->strng) == key) {
      iel = k;
      elm = p;
      return;
    }
  }
  elm = nullptr;
}

}  // namespace vstrg_db
}  // namespace vosk
