#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/HttpBackendClient.h"
#include "platform/core/World.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fg::online {

// A world whose frames deliver the client's answers, and a profile directory of its own.
class OnlineTest : public ProfileTest {
  protected:
    World world;

    std::filesystem::path IdentityFile() const { return dir_ / "online-identity.json"; }

    std::shared_ptr<HttpBackendClient> Client(const std::string& url,
                                              std::filesystem::path identityFile = {}) {
        HttpTimeouts timeouts;
        timeouts.connect = std::chrono::milliseconds(500);
        timeouts.total = std::chrono::milliseconds(2000);
        timeouts.shutdownGrace = std::chrono::milliseconds(200);
        return std::make_shared<HttpBackendClient>(
            HttpBackendClient::Config{url, std::move(identityFile), timeouts}, world.mainThread());
    }

    // Steps frames until `done` holds (a few seconds at most).
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

// Answers as floeguard-server does: sign-ups get a fresh identity, the rest succeed.
inline test::LoopbackHttpServer::Answer ServerLike(const test::LoopbackHttpServer::Request& r,
                                                   int& signUps) {
    if (r.target == "/v1/players") {
        ++signUps;
        return {201, R"({"playerId":"p)" + std::to_string(signUps) + R"(","secret":"s3cret"})"};
    }
    if (r.target.rfind("/v1/leaderboards/", 0) == 0 && r.method == "GET") {
        return {200, R"({"data":{"entryType":"score","serverTime":5,"leaderboard":[]}})"};
    }
    return {r.target == "/v1/analytics/events" ? 202 : 200, "{}"};
}

}  // namespace fg::online
