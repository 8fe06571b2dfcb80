/*
 * Chooses the database engine from the URL's prefix and, for the serving processes, wraps it in
 * the store that keeps ranks in memory. OpenStore builds on OpenRecordStore, so both accept the
 * same URLs and fail alike on an unknown one.
 */
#include "server/Store.h"

#include "server/PostgresStore.h"
#include "server/RankedStore.h"
#include "server/SqliteStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace fg::server {

std::string ParametersJson(const wire::AnalyticsEventDTO& event) {
    // Starts as an object, not the default null, so an event without parameters is stored as "{}".
    nlohmann::json parameters = nlohmann::json::object();
    // A named pair, not a structured binding: clang 14 cannot capture those in a lambda.
    for (const auto& parameter : event.parameters)
        std::visit([&](const auto& v) { parameters[parameter.first] = v; }, parameter.second);
    return parameters.dump();
}

bool IsPostgresqlUrl(std::string_view url) {
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::unique_ptr<RecordStore> OpenRecordStore(std::string_view url, std::size_t connections) {
    constexpr std::string_view kSqlite = "sqlite:";
    // "sqlite:scores.db" opens "scores.db"; a bare "sqlite:" names no path and falls through to
    // the error. The connection count has no effect here.
    if (url.starts_with(kSqlite) && url.size() > kSqlite.size())
        return std::make_unique<SqliteStore>(std::string(url.substr(kSqlite.size())));
    if (IsPostgresqlUrl(url))
        return std::make_unique<PostgresStore>(std::string(url), connections);
    throw StoreError(
        fmt::format("unknown database '{}': use sqlite:PATH or postgresql://...", url));
}

std::unique_ptr<Store> OpenStore(std::string_view url, std::size_t connections,
                                 std::chrono::milliseconds staleness) {
    // One more connection than asked for: the rank follower's.
    return std::make_unique<RankedStore>(OpenRecordStore(url, connections + 1), staleness);
}

}  // namespace fg::server
