/*
 * Runs the analytics uploader against a loopback HTTP server and checks which recorded events
 * reach it, how they are batched and which headers they carry. Events pass from RecordEvent
 * through the installed uploader and leave as the test steps the world's frames. Nothing is kept
 * until the uploader is ready, so each test starts the services and waits for that first.
 */
#include <gtest/gtest.h>

#include "backend/AnalyticsUploader.h"
#include "tests/backend/OnlineTestSupport.h"

namespace fg::analytics {
namespace {

using test::LoopbackHttpServer;

// The order of the members matters: the server's answers count in signUps, the client needs the
// server's address, the uploader needs the client, and the installed service, declared last, is
// removed first.
class AnalyticsUploaderTest : public online::OnlineTest {
  protected:
    int signUps = 0;
    LoopbackHttpServer server{[this](const auto& r) { return online::ServerLike(r, signUps); }};
    std::shared_ptr<online::HttpBackendClient> backend = Client(server.url());
    std::shared_ptr<AnalyticsUploader> uploader = std::make_shared<AnalyticsUploader>(backend);
    ScopedService installed{*uploader};

    // The server also sees the sign-up, so requests are filtered by their path.
    std::vector<LoopbackHttpServer::Request> Uploads() const {
        std::vector<LoopbackHttpServer::Request> uploads;
        for (auto& r : server.requests()) {
            if (r.target == wire::kAnalyticsPath) {
                uploads.push_back(r);
            }
        }
        return uploads;
    }
};

TEST_F(AnalyticsUploaderTest, EventsBeforeTheStartAreDroppedAndAFramesEventsGoInOneBatch) {
    RecordEvent("runStarted", {{"buttonLocation", "Main Menu"}});
    StartServices({"staging"});
    RecordEvent("runStarted", {{"buttonLocation", "too early"}});  // the sign-in is under way
    ASSERT_TRUE(StepUntil([&] { return uploader->ready(); }));
    RecordEvent("runFinished", {{"score", 1234}, {"selectedHero", "ib"}});
    RecordEvent("clickedSocialButton", {{"socialSite", "Discord"}});
    // Two answers are awaited: one to the sign-up and one to the upload.
    ASSERT_TRUE(StepUntil([&] { return Uploads().size() == 1 && server.WaitForAnswered(2); }));
    // A few more frames give a wrong second batch the chance to leave before the uploads are
    // counted.
    world.RunFrames(3);

    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].headers["authorization"], "Bearer p1:s3cret");
    EXPECT_EQ(uploads[0].headers["floeguard-environment"], "staging");
    auto batch = wire::ParseAnalyticsBatch(uploads[0].body);
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ((*batch)[0].name, "runFinished");
    EXPECT_EQ((*batch)[0].parameters,
              (Parameters{{"score", 1234}, {"selectedHero", std::string("ib")}}));
    EXPECT_GT((*batch)[0].time, 0);
    EXPECT_EQ((*batch)[1].name, "clickedSocialButton");
}

TEST_F(AnalyticsUploaderTest, WhatIsRecordedDuringAnUploadGoesInTheNext) {
    StartServices({});
    ASSERT_TRUE(StepUntil([&] { return uploader->ready(); }));
    RecordEvent("a", {});
    // Later frames deliver the answer, so b and c are recorded while this upload is still open and
    // must share the next batch.
    world.Step(1.0f / 60);  // the first upload leaves
    RecordEvent("b", {});
    RecordEvent("c", {});
    ASSERT_TRUE(StepUntil([&] { return Uploads().size() == 2; }));
    auto uploads = Uploads();
    EXPECT_EQ(wire::ParseAnalyticsBatch(uploads[0].body)->size(), 1u);
    EXPECT_EQ(wire::ParseAnalyticsBatch(uploads[1].body)->size(), 2u);
    EXPECT_EQ(uploads[1].headers["floeguard-environment"], "production");
}

}  // namespace
}  // namespace fg::analytics
