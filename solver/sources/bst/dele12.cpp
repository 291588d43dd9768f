// Deletion of listed elements of a BST set (task DELETE with DELELE): lines
// of element labels follow up to a card with ENDDEL; each label removes the
// first element of the list that carries it. A label that is not in the set
// (or no longer is: listed twice) is passed over without a message. Deleting
// every element leaves an empty set.
//
// The labels are looked up in a table of (label, position) pairs of the list
// as it was at the start, sorted, so a long list of labels costs no walk
// along the set per label; the deleted elements leave the list at the end,
// the others keeping their order.
#include <algorithm>
#include <utility>
#include <vector>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::ele12_db {

namespace {

void dele12_listing(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2(" error while writing to the disk");
}

}  // namespace

void dele12(ele12_set& elset, int iwrit) {
  ele12_list& list = elset.elems;
  if (iwrit == 1) dele12_listing(" Deleted elements");

  std::vector<std::pair<int, int>> bylabel;  // (label, position), ascending
  bylabel.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) bylabel.emplace_back(list[k].numel, int(k + 1));
  std::sort(bylabel.begin(), bylabel.end());
  std::vector<char> gone(list.size() + 1, 0);
  int left = int(list.size());

  ivec labels(40);
  int count = 0;
  for (;;) {
    c_input::listen("DELE12");
    if (c_input::exists("ENDDEL")) break;
    c_input::backs = true;  // the card just read is the line of labels
    c_input::rdfrin("DELE12", labels, count, 40);
    const int n = std::min(count, labels.ubound());
    for (int i = 1; i <= n; ++i) {
      const int label = labels(i);
      // The first element with that label still in the list.
      auto it = std::lower_bound(bylabel.begin(), bylabel.end(), std::pair<int, int>(label, 0));
      while (it != bylabel.end() && it->first == label && gone[std::size_t(it->second)]) ++it;
      if (it == bylabel.end() || it->first != label) continue;
      gone[std::size_t(it->second)] = 1;
      --left;
      if (iwrit == 1) dele12_listing(fmt::X(5) + " Element no." + fmt::I(label, 10));
    }
  }

  del_marked12e(list, gone);
  elset.nelem = left;

  if (iwrit == 1) dele12_listing(" Number of elements left in the set:" + fmt::I(left, 10));
}

}  // namespace vosk::ele12_db
