#pragma once
#include <string>

#include "platform/db/Errors.h"

namespace lib {

using db::EAbort;
using db::EDatabaseError;
using db::EPacketError;
using db::Exception;

// A text that does not convert to the value asked for (a time, a number); the text is Portuguese.
class EConvertError : public db::Exception {
 public:
  using db::Exception::Exception;
};

// A tree code that does not fit the level structure of its kind.
class ETreeCodeError : public db::EDatabaseError {
 public:
  using db::EDatabaseError::EDatabaseError;
};

}  // namespace lib
