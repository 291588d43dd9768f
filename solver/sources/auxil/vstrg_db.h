// Singly linked list of fixed-length texts (see vreal_db.h for the list
// layout). A record holds exactly len characters, blank-padded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vosk {

struct strg_db {
  int len = 0;
  std::string strng;  // len characters
  std::unique_ptr<strg_db> next;

  strg_db() = default;
  strg_db(const strg_db&) = delete;
  strg_db& operator=(const strg_db&) = delete;
  ~strg_db();
};

namespace vstrg_db {

// A record of len blanks.
std::unique_ptr<strg_db> new_strg(int len);
void add_strg(std::unique_ptr<strg_db> new_, std::unique_ptr<strg_db>& head, strg_db*& last);
void dalloc_strg(std::unique_ptr<strg_db>& head, strg_db*& last);
// Stores the first min(len, significant length) characters of string; the
// rest of the record stays as it was.
void wr_strg(strg_db& elm, std::string_view string);
// The record's text (its significant characters).
void rd_strg(const strg_db& elm, std::string& string);
// The first record from head whose text equals string, trailing blanks
// ignored: its position counted from 1 in iel and the record in elm; iel 0
// and elm null when there is none.
void search_strg(std::string_view string, strg_db* head, int& iel, strg_db*& elm);

}  // namespace vstrg_db
}  // namespace vosk
