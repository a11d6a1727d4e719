#pragma once
// The computer and the account a job runs on, as the records name them.

#include <string>

namespace ostrel::records {

std::string ThisHostName();
std::string ThisUserName();

}  // namespace ostrel::records
