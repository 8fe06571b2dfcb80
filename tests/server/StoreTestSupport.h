#pragma once

#include "server/ServerOptions.h"
#include "server/Store.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <pqxx/connection>
#include <pqxx/nontransaction>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fg::server {

// Which engine a storage test runs against. PostgreSQL needs FG_TEST_POSTGRESQL_URL (./run test
// starts a throwaway cluster and sets it); without it those tests are skipped.
enum class Engine { Sqlite, Postgresql };

inline std::string EngineName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgresql";
}

// A database of its own for one test: a fresh SQLite file, or a fresh PostgreSQL schema (tests
// run in parallel processes against one cluster). Everything goes when the test ends.
class ScratchDatabase {
  public:
    explicit ScratchDatabase(Engine engine) {
        static std::atomic<int> counter = 0;
        std::string name = "fg_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        if (engine == Engine::Sqlite) {
            dir_ = std::filesystem::temp_directory_path() / name;
            std::filesystem::create_directories(dir_);
            url_ = "sqlite:" + (dir_ / "server.db").string();
            return;
        }
        const char* base = std::getenv("FG_TEST_POSTGRESQL_URL");
        if (!base || !*base)
            return;
        base_ = base;
        schema_ = name;
        pqxx::connection connection(base_);
        pqxx::nontransaction(connection).exec("CREATE SCHEMA " + schema_);
        url_ = base_ + (base_.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema_;
    }
    ~ScratchDatabase() {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
        if (!schema_.empty()) {
            pqxx::connection connection(base_);
            pqxx::nontransaction(connection).exec("DROP SCHEMA " + schema_ + " CASCADE");
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // Empty when the engine is not available here.
    const std::string& url() const { return url_; }
    // The SQLite file's directory, for other files of the test.
    const std::filesystem::path& directory() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string base_, schema_, url_;
};

// Options for an API under test: a sanitizer build on a busy machine may take more than the
// usual deadline to commit, and a late 503 would make a test fail by chance.
inline ServerOptions TestOptions() {
    ServerOptions options;
    options.storeDeadline = std::chrono::seconds(30);
    return options;
}

// A test run once per engine, with an empty store; skipped when the engine is unavailable.
class StoreTest : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        database_.emplace(GetParam());
        if (database_->url().empty())
            GTEST_SKIP() << "FG_TEST_POSTGRESQL_URL is not set; ./run test provides a cluster";
        store_ = OpenStore(database_->url(), 4);
    }
    void Reopen() {
        store_.reset();
        store_ = OpenStore(database_->url(), 4);
    }

    std::optional<ScratchDatabase> database_;
    std::unique_ptr<Store> store_;
};

#define FG_INSTANTIATE_FOR_EACH_ENGINE(Fixture) \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,  \
                             testing::Values(Engine::Sqlite, Engine::Postgresql), EngineName)

}  // namespace fg::server
