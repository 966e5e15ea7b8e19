// `holdline <args>` (the script command) in a child process, spoken to through pipes, and killed
// for real: SIGKILL runs no destructor and flushes nothing.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace holdline::test {

class ScriptChild {
 public:
  using Json = nlohmann::ordered_json;

  // Starts the command line with `args` (without the program name) in a forked child.
  explicit ScriptChild(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<const char*> argv{"holdline"};
      for (const std::string& a : args) argv.push_back(a.c_str());
      std::ostringstream err;
      _exit(RunCommandLine(static_cast<int>(argv.size()), argv.data(), "1.2.3", std::cin, std::cout, err));
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~ScriptChild() {
    // Killed first: closing its input first would let it end on its own.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (to_) fclose(to_);
    if (from_) fclose(from_);
  }
  ScriptChild(const ScriptChild&) = delete;
  ScriptChild& operator=(const ScriptChild&) = delete;

  bool Started() const { return pid_ > 0 && to_ && from_; }
  // Sends a command without waiting for its reply.
  void Post(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
  }
  // Sends a command and waits for its reply.
  Json Send(const std::string& line) {
    Post(line);
    std::string reply;
    for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_))
      reply.push_back(static_cast<char>(c));
    return Json::parse(reply, nullptr, false);
  }
  // SIGKILL: no destructor, no flush, nothing of the process's own ends it.
  void Kill() { EXPECT_TRUE(WIFSIGNALED(End(SIGKILL))); }
  // Sends `sig` and waits for the child to end; its wait status.
  int End(int sig) {
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace holdline::test
