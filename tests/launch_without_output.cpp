// Starts a Windows program as a service or a scheduled task may: with no
// standard output handle at all, standard input and error passed on.
//   launch_without_output.exe PROGRAM
// Exits with the program's status; 125 when it cannot be started.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: launch_without_output.exe PROGRAM\n", stderr);
    return 125;
  }
  wchar_t program[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, argv[1], -1, program, MAX_PATH) == 0) return 125;
  wchar_t line[MAX_PATH + 2];
  swprintf(line, MAX_PATH + 2, L"\"%ls\"", program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nullptr;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) == 0) {
    fprintf(stderr, "launch_without_output.exe: cannot start %s (error %lu)\n", argv[1], GetLastError());
    return 125;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
