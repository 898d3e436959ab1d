// Failures of the platform layer, numbered as a Visual Basic program would see them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Error numbers the system relies on.
enum VbErrorNumber : std::int32_t {
  vbInvalidProcedureCall = 5,
  vbOverflow = 6,
  vbOutOfMemory = 7,
  vbSubscriptOutOfRange = 9,
  vbTypeMismatch = 13,
  vbBadFileName = 52,
  vbFileNotFound = 53,
  vbFileAlreadyOpen = 55,
  vbFileAlreadyExists = 58,
  vbPermissionDenied = 70,
  vbPathFileAccessError = 75,
  vbPathNotFound = 76,
  vbObjectVariableNotSet = 91,
  vbInvalidUseOfNull = 94,
  vbObjectRequired = 424,
  vbInvalidPicture = 481,
  vbCantCreateObject = 429,
};

// The standard description of an error number ("" for 0, a generic text for unknown numbers).
std::string vbErrorDescription(std::int32_t number);

// The one error type every platform operation throws.
class VbError : public std::runtime_error {
 public:
  explicit VbError(std::int32_t number);
  VbError(std::int32_t number, std::string description);

  std::int32_t number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  std::int32_t number_;
  std::string description_;
};

// Turns the exception in flight into a VbError (library exceptions get the nearest VB number).
// Call only inside a catch block.
VbError currentVbError();

}  // namespace platform
