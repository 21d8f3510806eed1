#pragma once
#include <cstddef>

#include "platform/net/RpcServer.h"

namespace net {

// Raises this process's limit of open descriptors to its hard limit; answers the limit it has then.
std::size_t RaiseDescriptorLimit();

// The limits with the connection caps lowered so that every connection fits in `descriptors` with
// `reserved` of them left to the rest of the process (database files, the log, the server's own),
// strangers taking at most half of what the connections may, and the strangers of one address at
// most half of what strangers may.
ConnectionLimits WithinDescriptors(ConnectionLimits limits, std::size_t descriptors, std::size_t reserved);

}  // namespace net
