-- Score posts that are always an improvement at the bottom of a filled board, the costliest
-- kind: each wrk thread cycles through its own share of the players and posts ever higher
-- scores, all of them below the board's (FG_SCORE_BASE + a counter, under the fill's scores).
local counter = 0

function setup(thread)
  thread:set("index", counter)
  counter = counter + 1
end

function init(args)
  tokens = {}
  local threads = tonumber(os.getenv("FG_WRK_THREADS"))
  local n = 0
  for line in io.lines(os.getenv("FG_TOKENS")) do
    if n % threads == index then
      table.insert(tokens, line)
    end
    n = n + 1
  end
  next_token = 1
  score = tonumber(os.getenv("FG_SCORE_BASE"))
  path = "/v1/leaderboards/floeguard_leaderboard/scores"
end

function request()
  local token = tokens[next_token]
  next_token = next_token % #tokens + 1
  score = score + 1
  local body = string.format(
    '{"score":%d,"extraData":"{\\"name\\": \\"tuv\\", \\"characterCode\\": \\"ib_cat\\"}"}', score)
  return wrk.format("POST", path, {["Authorization"] = token,
                                   ["Content-Type"] = "application/json"}, body)
end
