/*
 * Maps VB error numbers to their standard texts and turns library exceptions into VbError. The
 * description map is built on the first call and shared after it. numberForErrorCode reads an
 * error code's value as an errno condition, and currentVbError rethrows the exception in flight to
 * sort it by type.
 */
#include "platform/errors.h"

#include <filesystem>
#include <map>
#include <new>
#include <system_error>

namespace platform {

std::string vbErrorDescription(std::int32_t number) {
  // Number 0 maps to "", and any number not listed here, such as 1000, to the generic
  // application-defined text.
  static const std::map<std::int32_t, std::string> texts = {
      {0, ""},
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {94, "Invalid use of Null"},
      {400, "Form already displayed; can't show modally"},
      {424, "Object required"},
      {429, "ActiveX component can't create object"},
      {438, "Object doesn't support this property or method"},
      {481, "Invalid picture"},
  };
  auto it = texts.find(number);
  return it != texts.end() ? it->second : "Application-defined or object-defined error";
}

VbError::VbError(std::int32_t number) : VbError(number, vbErrorDescription(number)) {}

// what() reads "number : description", for example "53 : File not found".
VbError::VbError(std::int32_t number, std::string description)
    : std::runtime_error(std::to_string(number) + " : " + description),
      number_(number),
      description_(std::move(description)) {}

namespace {

std::int32_t numberForErrorCode(const std::error_code& code) {
  // Only the code's value is compared, not its category; any value not listed becomes 75.
  switch (static_cast<std::errc>(code.value())) {
    case std::errc::no_such_file_or_directory: return vbFileNotFound;
    case std::errc::not_a_directory: return vbPathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system: return vbPermissionDenied;
    case std::errc::file_exists: return vbFileAlreadyExists;
    // 61 is "Disk full" in the description table and has no named constant.
    case std::errc::no_space_on_device: return 61;
    default: return vbPathFileAccessError;
  }
}

}  // namespace

VbError currentVbError() {
  try {
    // Rethrowing the exception in flight is why this needs a catch block; with none active, throw;
    // calls std::terminate.
    throw;
  } catch (const VbError& e) {
    return e;
  } catch (const std::filesystem::filesystem_error& e) {
    return VbError(numberForErrorCode(e.code()));
  } catch (const std::system_error& e) {
    return VbError(numberForErrorCode(e.code()));
  } catch (const std::bad_alloc&) {
    return VbError(vbOutOfMemory);
  } catch (const std::out_of_range&) {
    return VbError(vbSubscriptOutOfRange);
  } catch (const std::exception& e) {
    // Any other standard exception keeps its what() text under number 5.
    return VbError(vbInvalidProcedureCall, e.what());
  }
}

}  // namespace platform
