#include "platform/dos.h"
#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  const int status = platform::Start(argc, argv);
  if (status >= 0) return status;
  shell::RunProgram();
  dos::Exit(0);
}
