// The dispatcher of the SOLAG element sets (element type 18): runs a task of
// the element dispatcher for every SOLAG set in list order, or, for a task
// that names one set, for the first set of that name only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem18(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* strvec, double* raux1,
            double* disp, double* vector);

// Selective mass scaling of the SOLAG set named sname: while it is on, the
// first entry of sms_db::sms_name equal to the name (trailing blanks
// ignored) gives sms true, its alp and thl; otherwise sms is false and alp
// and thl are 0.
struct solag_sms {
  bool sms = false;
  double alp = 0.0;
  double thl = 0.0;
};
solag_sms elem18_sms(std::string_view sname);

}  // namespace vosk
