// Processor faults on the program's thread become runtime errors.
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

#include "core/runtime/qnex.h"
#include "core/runtime/run_context.h"

RunContext* current_run = nullptr;

namespace {

const int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
struct sigaction previous_actions[4];
stack_t previous_stack;
void* alt_stack_memory = nullptr;
pthread_t program_thread;
bool installed = false;

constexpr size_t ALT_STACK_SIZE = 64 * 1024;

// A fault within this distance of the stack pointer is taken as the stack
// running out: a push or a probe just past its end.
constexpr uintptr_t STACK_FAULT_REACH = 64 * 1024;

const char* faultMessage(int sig, siginfo_t* info, void* context) {
  switch (sig) {
    case SIGSEGV:
    case SIGBUS: {
      auto* uc = static_cast<ucontext_t*>(context);
      uintptr_t sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
      uintptr_t addr = uintptr_t(info->si_addr);
      if (sig == SIGSEGV && addr + STACK_FAULT_REACH >= sp && addr <= sp + STACK_FAULT_REACH)
        return "Stack overflow!";
      return "Memory access violation";
    }
    case SIGILL:
      return "Illegal instruction";
    case SIGFPE:
      return info->si_code == FPE_INTDIV ? "Integer divide by zero" : "Unknown runtime exception";
  }
  return "Unknown runtime exception";
}

void onFault(int sig, siginfo_t* info, void* context) {
  if (!current_run || !pthread_equal(pthread_self(), program_thread)) {
    // Not ours: let the default action happen when the instruction re-runs.
    signal(sig, SIG_DFL);
    return;
  }
  RunContext* run = current_run;
  run->message = faultMessage(sig, info, context);
  run->reported = false;
  siglongjmp(run->jump, 1);
}

}  // namespace

void installFaultHandlers() {
  if (installed) return;
  program_thread = pthread_self();
  alt_stack_memory = std::malloc(ALT_STACK_SIZE);
  stack_t ss{};
  ss.ss_sp = alt_stack_memory;
  ss.ss_size = ALT_STACK_SIZE;
  sigaltstack(&ss, &previous_stack);
  struct sigaction sa{};
  sa.sa_sigaction = onFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < 4; ++i) sigaction(fault_signals[i], &sa, &previous_actions[i]);
  installed = true;
}

void restoreFaultHandlers() {
  if (!installed) return;
  for (int i = 0; i < 4; ++i) sigaction(fault_signals[i], &previous_actions[i], nullptr);
  sigaltstack(&previous_stack, nullptr);
  std::free(alt_stack_memory);
  alt_stack_memory = nullptr;
  installed = false;
}

void abandonRun(const char* message, bool reported) {
  RunContext* run = current_run;
  run->message = message;
  run->reported = reported;
  siglongjmp(run->jump, 1);
}

void leaveHandler(const char* message, bool reported) {
  if (current_run) abandonRun(message, reported);
  if (!reported) throw qnEx(message);
  qnEx again;  // already reported: carry the message without a second report
  again.message = message;
  throw again;
}
