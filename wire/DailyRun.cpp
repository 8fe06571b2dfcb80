/*
 * Turns the daily run record into JSON text and back. Parsing is all or nothing: each field is
 * looked up and type-checked first, and the record is built only once they have all passed.
 */
#include "wire/DailyRun.h"

#include <nlohmann/json.hpp>

namespace fg::wire {

using nlohmann::json;

std::optional<DailyRunDTO> ParseDailyRun(std::string_view body) {
    json root = json::parse(body, nullptr, false);
    if (!root.is_object())
        return std::nullopt;
    // Hands back a pointer into `root`, so the text is copied only when the record is built.
    auto text = [&root](const char* key) -> const std::string* {
        auto it = root.find(key);
        return it != root.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    // The library stores a parsed integer without a minus sign as unsigned, so a seed of -1 is
    // refused while endsAt may be negative; 1.0 is a float and fails both ways.
    auto number = [&root](const char* key, bool isUnsigned) -> const json* {
        auto it = root.find(key);
        if (it == root.end() || !it->is_number_integer())
            return nullptr;
        return !isUnsigned || it->is_number_unsigned() ? &*it : nullptr;
    };
    const std::string* date = text("date");
    const std::string* board = text("board");
    const json* seed = number("seed", true);
    const json* endsAt = number("endsAt", false);
    const json* serverTime = number("serverTime", false);
    if (!date || !board || !seed || !endsAt || !serverTime || date->empty() || board->empty())
        return std::nullopt;
    return DailyRunDTO{*date, seed->get<std::uint64_t>(), *board, endsAt->get<std::int64_t>(),
                       serverTime->get<std::int64_t>()};
}

std::string ToJson(const DailyRunDTO& daily) {
    return json{{"date", daily.date},
                {"seed", daily.seed},
                {"board", daily.board},
                {"endsAt", daily.endsAt},
                {"serverTime", daily.serverTime}}
        .dump();
}

}  // namespace fg::wire
