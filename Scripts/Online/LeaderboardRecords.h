#pragma once

#include "wire/LeaderboardRecords.h"

namespace fg {

// The answer records of a global leaderboard page, as the game names them.
using LeaderboardResponsesDTO = wire::LeaderboardResponsesDTO;
using LeaderboardDataDTO = wire::LeaderboardDataDTO;
using LeaderboardDTO = wire::LeaderboardDTO;
using LeaderboardExtraDataDTO = wire::LeaderboardExtraDataDTO;

}  // namespace fg
