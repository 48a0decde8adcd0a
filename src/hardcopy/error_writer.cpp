#include "hardcopy/error_writer.h"

#include "platform/printer.h"

namespace hardcopy {

void WriteErrorText(const char* text, size_t size) {
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) standard_error::WriteByte(static_cast<uint8_t>(text[i]));
}

void WriteErrorLine(const char* text, size_t size) {
  WriteErrorText(text, size);
  standard_error::WriteByte('\r');
  standard_error::WriteByte('\n');
}

}  // namespace hardcopy
