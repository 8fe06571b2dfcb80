/*
 * Gives tests a Store that behaves like the one it wraps, so that a subclass need only replace the
 * calls it wants to delay or fail. Each override hands its arguments to the inner store and
 * returns that store's result; exceptions pass through as well. A subclass can call the base
 * version after its own work to reach the wrapped store.
 */
#pragma once

#include "server/Store.h"

namespace fg::server {

// Passes every call to another store; a test overrides the calls it holds back or fails.
class ForwardingStore : public Store {
  public:
    explicit ForwardingStore(Store& inner) : inner_(inner) {}

    void AddPlayer(const std::string& id, const std::string& hash, std::int64_t now) override {
        inner_.AddPlayer(id, hash, now);
    }
    std::optional<std::string> FindSecretHash(const std::string& id) override {
        return inner_.FindSecretHash(id);
    }
    // The whole batch goes through in one call, so a subclass that throws here leaves every post
    // in it without a result.
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override {
        return inner_.SubmitScores(posts);
    }
    std::size_t ConcurrentCommits() const override { return inner_.ConcurrentCommits(); }
    std::vector<StoredEntry> ReadPage(const std::string& board, std::int32_t first,
                                      std::int32_t count) override {
        return inner_.ReadPage(board, first, count);
    }
    std::optional<StoredEntry> FindEntry(const std::string& board, const std::string& id) override {
        return inner_.FindEntry(board, id);
    }
    PageWithEntry ReadPageFor(const std::string& board, std::int32_t first, std::int32_t count,
                              const std::string& id) override {
        return inner_.ReadPageFor(board, first, count, id);
    }
    PageWithEntry ReadAround(const std::string& board, const std::string& id,
                             std::int32_t count) override {
        return inner_.ReadAround(board, id, count);
    }
    void AddEvents(const std::string& id, const std::string& environment, std::int64_t at,
                   const std::vector<wire::AnalyticsEventDTO>& events) override {
        inner_.AddEvents(id, environment, at, events);
    }
    void Ping() override { inner_.Ping(); }
    bool IsBanned(const std::string& id) override { return inner_.IsBanned(id); }
    std::int64_t RosterVersion() override { return inner_.RosterVersion(); }
    void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) override {
        inner_.ForEachEvent(visit);
    }

  private:
    // Held by reference and not owned: the wrapped store must outlive this object and whatever
    // uses it.
    Store& inner_;
};

}  // namespace fg::server
