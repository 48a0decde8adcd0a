// The preview tool's reading of printer streams: any bytes are followed or
// refused with an offset inside the stream.

#include <cstddef>
#include <cstdint>
#include <string>

#include "escp_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  escp_stream::Paper paper;
  size_t faultOffset = 0;
  std::string error;
  const std::string stream(reinterpret_cast<const char*>(data), size);
  if (!escp_stream::Print(stream, paper, faultOffset, error) && (faultOffset > size || error.empty())) {
    __builtin_trap();
  }
  return 0;
}
