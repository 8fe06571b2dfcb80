/*
 * Stands in for the online backend without answering by itself: each override notes its name in
 * one shared list, and callbacks are kept for the test to call when it chooses. Until the test
 * does, the caller's request stays pending.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/online/BackendClient.h"

namespace fg::test {

// Records the calls and lets the test answer the last page read.
class FakeBackend : public online::BackendClient {
  public:
    std::vector<std::string> calls;
    std::string leaderboardId;
    std::int64_t score = 0;
    std::string extraData;
    PageDone answerPage;
    Done failPage;

    void Initialize() override { calls.push_back("Initialize"); }
    // Both callbacks are dropped, so a sign-in started here never completes.
    void SignInAnonymously(Done, Done) override { calls.push_back("SignInAnonymously"); }
    Refused refusePost;

    void PostScore(const std::string& id, std::int64_t s, const std::string& extra, Done,
                   Refused onFailure) override {
        // The success callback is not kept: a test can only refuse a post, or leave it open.
        refusePost = std::move(onFailure);
        calls.push_back("PostScore");
        leaderboardId = id;
        score = s;
        extraData = extra;
    }
    void ReadGlobalPage(const std::string& id, online::SortOrder, int first, int last,
                        PageDone onSuccess, Done onFailure) override {
        calls.push_back("ReadGlobalPage " + std::to_string(first) + ".." + std::to_string(last));
        leaderboardId = id;
        // A second read replaces these, so only the latest page can be answered.
        answerPage = std::move(onSuccess);
        failPage = std::move(onFailure);
    }
    BytesDone answerReplay;
    Failed failReplay;
    void ReadEntryReplay(const std::string& id, const std::string& playerId, BytesDone onSuccess,
                         Failed onFailure) override {
        calls.push_back("ReadEntryReplay " + playerId);
        leaderboardId = id;
        answerReplay = std::move(onSuccess);
        failReplay = std::move(onFailure);
    }
};

}  // namespace fg::test
