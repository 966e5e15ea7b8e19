// A scripted session on the built-in level, driven through the runner as `holdline script` drives
// it: the set-up and the commands the session tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "automation/ScriptRunner.h"
#include "automation/Snapshot.h"
#include "session/GameSession.h"

namespace holdline {

class ScriptTest : public ::testing::Test {
 protected:
  // A new session, the old one ended first, as a new process would start. With `services`, the
  // snapshot shows the game services' answers too.
  void StartSession(const SessionOptions& options = {}, bool services = false) {
    runner.reset();
    snapshot.reset();
    session.reset();
    std::string error;
    session = GameSession::Start(options, error);
    ASSERT_TRUE(session) << error;
    session->scene().log().SetEcho(false);
    snapshot = std::make_unique<Snapshot>(session->scene(), services ? &session->gameServices() : nullptr);
    runner = std::make_unique<ScriptRunner>(session->scene(), *snapshot);
  }
  // Sends one line; the reply must be ok.
  nlohmann::ordered_json Send(const std::string& line) {
    nlohmann::ordered_json reply = runner->Reply(line);
    EXPECT_EQ(reply["ok"], true) << line << "\n  " << reply.dump();
    return reply;
  }
  nlohmann::ordered_json Press(const std::string& control) {
    return Send(R"({"cmd":"press","control":")" + control + "\"}");
  }
  nlohmann::ordered_json Advance(double seconds) {
    return Send(R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}");
  }
  nlohmann::ordered_json State() { return Send(R"({"cmd":"state"})"); }
  // A finger's tap at a world point, and a held drag between two.
  nlohmann::ordered_json Tap(Vec2 at) {
    return Send(R"({"cmd":"tap","x":)" + std::to_string(at.x) + R"(,"y":)" + std::to_string(at.y) + "}");
  }
  nlohmann::ordered_json Drag(Vec2 from, Vec2 to, double seconds) {
    return Send(R"({"cmd":"drag","from":)" + Point(from) + R"(,"to":)" + Point(to) + R"(,"seconds":)" +
                std::to_string(seconds) + "}");
  }
  static std::string Point(Vec2 p) { return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]"; }

  std::unique_ptr<GameSession> session;
  std::unique_ptr<Snapshot> snapshot;
  std::unique_ptr<ScriptRunner> runner;
};

}  // namespace holdline
