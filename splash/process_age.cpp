#include "splash/process_age.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace zelvaran {

long long processAgeMs() {
  std::ifstream stat("/proc/self/stat");
  const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  const auto nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  // The 22nd field, the 20th after the name in parentheses: the start in
  // clock ticks since boot.
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  if (!fields) return -1;
  const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<long long>((double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000);
}

}  // namespace zelvaran
