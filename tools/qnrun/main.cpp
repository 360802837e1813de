// The runtime executable: runs the program module it carries.
#include "core/module/startup.h"

int main(int argc, char** argv) {
  setProcessArguments(argc, argv);
  _qnWinMain();
}
