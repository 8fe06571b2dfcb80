/*
 * Tests two parts that shape HTTP answers, without a network: StaticFiles, which turns a request
 * target into a file body and headers, and CorsPolicy, which decides what an origin is told. The
 * StaticFiles tests each get a fresh temporary directory with a page, a hashed file and its two
 * compressed copies, a file in a subfolder and a hidden one; their texts all differ, so a body
 * tells which file was served. The CorsPolicy tests need no files and compare headers and status
 * codes.
 */
#include "server/Cors.h"
#include "server/StaticFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fg::server {
namespace {

namespace fs = std::filesystem;

// Makes headers findable by name whatever their order. Indexing a name that is absent gives an
// empty string, which the encoding test relies on.
std::map<std::string, std::string> HeaderMap(const StaticFile& file) {
    return {file.headers.begin(), file.headers.end()};
}

class StaticFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("fg-static-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut short may have left under the same name.
        fs::remove_all(root_);
        fs::create_directories(root_ / "sub");
        Write("index.html", "<html>");
        Write("floeguard.0123abcd4567.wasm", "wasm");
        Write("floeguard.0123abcd4567.wasm.br", "brotli");
        Write("floeguard.0123abcd4567.wasm.gz", "gzip");
        Write("sub/notes.txt", "notes");
        Write(".hidden", "secret");
        fs::create_directories(root_.parent_path() / "outside");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(StaticFilesTest, ServesPlainPathsInsideTheDirectoryOnly) {
    StaticFiles files(root_);
    struct Case {
        const char* target;
        const char* body;  // nullptr: not served
    };
    // /sub/../index.html would lead back to a file inside the directory and is refused all the
    // same, and .hidden exists but is not served. A query does not take part in the lookup.
    const Case cases[] = {
        {"/", "<html>"},
        {"/index.html?arg=--headless", "<html>"},
        {"/sub/notes.txt", "notes"},
        {"/sub/", nullptr},  // no index.html there
        {"/../outside/x", nullptr},
        {"/sub/../index.html", nullptr},
        {"/.hidden", nullptr},
        {"/%2e%2e/index.html", nullptr},
        {"//index.html", nullptr},
        {"index.html", nullptr},
        {"/missing.js", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<StaticFile> file = files.Find(c.target, "");
        if (c.body == nullptr) {
            EXPECT_FALSE(file) << c.target;
        } else {
            ASSERT_TRUE(file) << c.target;
            EXPECT_EQ(file->body, c.body) << c.target;
        }
    }
}

TEST_F(StaticFilesTest, PicksThePrecompressedCopyTheClientTakes) {
    StaticFiles files(root_);
    struct Case {
        const char* acceptEncoding;
        const char* body;
        const char* encoding;  // "" for none
    };
    // The first row lists gzip first and still gets br, so the client's order does not decide. In
    // the third, q=0 means that br is refused, so finding its name in the header is not enough.
    const Case cases[] = {
        {"gzip, deflate, br", "brotli", "br"},
        {"gzip", "gzip", "gzip"},
        {"br;q=0, gzip", "gzip", "gzip"},
        {"", "wasm", ""},
        {"identity", "wasm", ""},
    };
    for (const Case& c : cases) {
        std::optional<StaticFile> file =
            files.Find("/floeguard.0123abcd4567.wasm", c.acceptEncoding);
        ASSERT_TRUE(file) << c.acceptEncoding;
        auto headers = HeaderMap(*file);
        EXPECT_EQ(file->body, c.body) << c.acceptEncoding;
        EXPECT_EQ(headers["Content-Encoding"], c.encoding) << c.acceptEncoding;
        // Expected for the plain copy too: a cache must know that the same URL has other answers.
        EXPECT_EQ(headers["Vary"], "Accept-Encoding");
        EXPECT_EQ(headers["Content-Type"], "application/wasm");
    }
}

TEST_F(StaticFilesTest, HashedNamesAreCachedForGoodOthersRevalidatedAllIsolated) {
    StaticFiles files(root_);
    auto hashed = HeaderMap(*files.Find("/floeguard.0123abcd4567.wasm", ""));
    auto page = HeaderMap(*files.Find("/", ""));
    // 31536000 seconds are 365 days. New content gets a new hashed name, so the old one can be
    // kept; the page has a fixed name and must be checked with the server before reuse.
    EXPECT_EQ(hashed["Cache-Control"], "public, max-age=31536000, immutable");
    EXPECT_EQ(page["Cache-Control"], "no-cache");
    EXPECT_EQ(page["Content-Type"], "text/html; charset=utf-8");
    // Browsers want both headers on a page before they isolate it, which SharedArrayBuffer depends
    // on.
    for (auto* headers : {&hashed, &page}) {
        EXPECT_EQ((*headers)["Cross-Origin-Opener-Policy"], "same-origin");
        EXPECT_EQ((*headers)["Cross-Origin-Embedder-Policy"], "require-corp");
    }
    EXPECT_TRUE(IsContentHashed("floeguard.worker.1d28b9d19cdd.js"));
    EXPECT_FALSE(IsContentHashed("floeguard.worker.js"));
    EXPECT_FALSE(IsContentHashed("deadbeef.js"));  // a name, not a part between dots
}

TEST(CorsPolicy, AdmitsOnlyConfiguredOriginsAndNeverCredentials) {
    CorsPolicy policy({"https://play.example.org"});
    HeaderList admitted = policy.Headers("https://play.example.org");
    std::map<std::string, std::string> headers(admitted.begin(), admitted.end());
    EXPECT_EQ(headers["Access-Control-Allow-Origin"], "https://play.example.org");
    // The answer depends on the origin, so a cache must not hand one origin's copy to another.
    EXPECT_EQ(headers["Vary"], "Origin");
    EXPECT_FALSE(headers.contains("Access-Control-Allow-Credentials"));
    EXPECT_TRUE(policy.Headers("https://evil.example.com").empty());
    EXPECT_TRUE(policy.Headers("").empty());  // same origin: nothing to add

    HeaderList any = CorsPolicy({"*"}).Headers("https://anyone.example");
    std::map<std::string, std::string> anyHeaders(any.begin(), any.end());
    // With the wildcard the star itself is sent, not the caller's origin.
    EXPECT_EQ(anyHeaders["Access-Control-Allow-Origin"], "*");
    EXPECT_FALSE(anyHeaders.contains("Access-Control-Allow-Credentials"));
}

TEST(CorsPolicy, PreflightsAnswerAdmittedOriginsOnly) {
    CorsPolicy policy({"https://play.example.org"});
    struct Case {
        const char* origin;
        const char* method;
        unsigned status;
    };
    // Origin and method are refused differently: an admitted origin asking for DELETE gets 405, an
    // unknown one gets 403 even for POST.
    const Case cases[] = {
        {"https://play.example.org", "POST", 204},
        {"https://play.example.org", "GET", 204},
        {"https://play.example.org", "DELETE", 405},
        {"https://evil.example.com", "POST", 403},
        {"", "", 204},  // a plain OPTIONS: what the API allows
    };
    for (const Case& c : cases) {
        ApiResponse answer = policy.Preflight(c.origin, c.method);
        EXPECT_EQ(answer.status, c.status) << c.origin << " " << c.method;
    }
    ApiResponse ok = policy.Preflight("https://play.example.org", "POST");
    std::map<std::string, std::string> headers(ok.headers.begin(), ok.headers.end());
    EXPECT_EQ(headers["Access-Control-Allow-Origin"], "https://play.example.org");
    // Browsers hold back a cross-origin request with an Authorization header unless the preflight
    // names it, so calls that carry credentials depend on this entry.
    EXPECT_NE(headers["Access-Control-Allow-Headers"].find("Authorization"), std::string::npos);
    EXPECT_EQ(headers["Access-Control-Allow-Methods"], "GET, POST");
}

}  // namespace
}  // namespace fg::server
