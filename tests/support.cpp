/*
 * Helpers for the tests: temporary directories that are deleted on destruction, whole-file reads
 * and writes in binary mode, UTF-16 text with a byte-order mark, and captures of stdout or stderr.
 * The capture redirects the stream's file descriptor into a temporary file while a body runs.
 * Trace files hold lines of the form "stamp call": TraceCalls keeps the text after the first
 * blank, and TraceStamp returns the numeric stamp of the first line whose call begins with the
 * given text.
 */
#include "tests/support.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

// The steady-clock count and a process-wide counter together keep two directories made in the same
// tick apart, for example gpiocheck-test-123-0 and gpiocheck-test-123-1.
TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path = std::filesystem::temp_directory_path() /
         ("gpiocheck-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Binary mode writes "\r\n" and NUL bytes unchanged.
void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// getline splits only at '\n', so a '\r' stays at the end of a line. A last line with no '\n' is
// still kept.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each byte is paired with a zero byte. For example, "G" with little set gives FF FE 47 00.
std::string Utf16(const std::string& text, bool little) {
  std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
  return wide;
}

std::vector<std::string> TraceCalls(const std::filesystem::path& trace) {
  std::vector<std::string> calls;
  for (const std::string& line : ReadLines(trace)) {
    // When a line has no blank, find returns npos, and npos + 1 wraps to 0, so the whole line is
    // kept.
    std::string call = line.substr(line.find(' ') + 1);
    if (!call.empty() && call.back() == '\r') call.pop_back();  // a trace written on Windows
    calls.push_back(call);
  }
  return calls;
}

std::string CallAt(const std::vector<std::string>& calls, size_t index) {
  return index < calls.size() ? calls[index] : "<no call " + std::to_string(index) + ">";
}

uint64_t TraceStamp(const std::filesystem::path& trace, const std::string& call) {
  for (const std::string& line : ReadLines(trace)) {
    const size_t space = line.find(' ');
    // This is a prefix match: asking for "Open" also matches a line whose call is "OpenFile".
    if (space == std::string::npos || space == 0 || line.compare(space + 1, call.size(), call) != 0) continue;
    if (line.find_first_not_of("0123456789") != space) continue;  // not a line of the trace's own
    return std::strtoull(line.c_str(), nullptr, 10);
  }
  return 0;
}

namespace {

// The stream is flushed before redirecting so earlier buffered text stays out of the capture. It
// is flushed again before restoring so the body's text lands in the temporary file. The
// redirection works on the descriptor, so writes that bypass the FILE buffer are caught too.
std::string Capture(FILE* stream, const std::function<void()>& body) {
  fflush(stream);
  FILE* sink = tmpfile();
  const int saved = dup(fileno(stream));
  dup2(fileno(sink), fileno(stream));
  body();
  fflush(stream);
  dup2(saved, fileno(stream));
  close(saved);
  std::string captured;
  // A capture that cannot be read back compares unequal to any expectation.
  if (fseek(sink, 0, SEEK_SET) != 0) captured = "<captured output could not be read back>";
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, sink)) > 0) captured.append(chunk, got);
  fclose(sink);
  return captured;
}

}  // namespace

std::string CaptureStdout(const std::function<void()>& body) { return Capture(stdout, body); }

std::string CaptureStderr(const std::function<void()>& body) { return Capture(stderr, body); }
