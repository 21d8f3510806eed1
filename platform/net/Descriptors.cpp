#include "platform/net/Descriptors.h"

#include <sys/resource.h>

#include <algorithm>

namespace net {

std::size_t RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

ConnectionLimits WithinDescriptors(ConnectionLimits limits, std::size_t descriptors, std::size_t reserved) {
  const std::size_t room = descriptors > reserved + 1 ? descriptors - reserved : 1;
  limits.maxConnections = std::min(limits.maxConnections, room);
  limits.maxConnectionsPerAddress = std::min(limits.maxConnectionsPerAddress, limits.maxConnections);
  if (auto& strangers = limits.strangers) {
    strangers->maxConnections =
        std::min(strangers->maxConnections, std::max<std::size_t>(1, limits.maxConnections / 2));
    strangers->maxConnectionsPerAddress =
        std::min(strangers->maxConnectionsPerAddress, std::max<std::size_t>(1, strangers->maxConnections / 2));
  }
  return limits;
}

}  // namespace net
