#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fg {

// Runs SQL on a profile file behind the store's back, as another program would.
inline void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Gives each test its own empty profile directory and removes it afterwards.
class ProfileTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "floeguard-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path File() const { return dir_ / "profile.db"; }

    // Runs `body` where permission bits apply: as is for a normal user, and for root in a child
    // process that hands the profile directory to "nobody" and becomes that user. The child's
    // failures are printed by the child and fail the test here.
    void RunUnprivileged(const std::function<void()>& body) {
        if (geteuid() != 0) {
            body();
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr) << "no user 'nobody' to run as";
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        ASSERT_EQ(chown(dir_.c_str(), uid, gid), 0) << dir_;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
                setresuid(uid, uid, uid) != 0) {
                ADD_FAILURE() << "cannot become 'nobody'";
            } else {
                body();
            }
            _exit(testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed; its failures are above";
    }

    std::filesystem::path dir_;
};

}  // namespace fg
