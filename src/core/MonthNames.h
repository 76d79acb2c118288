#pragma once
// The English month names, used for dates written into client files and texts whatever
// the locale of the machine.

namespace core {

inline constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

}  // namespace core
