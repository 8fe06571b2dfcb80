-- Posts random scores, each wrk thread cycling through its own share of the signed-up players
-- so that the per-player rate limit is met as it would be by real players. wrk counts the
-- answers that are not 2xx (a 429 would show there).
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
  math.randomseed(index * 7919 + os.time())
  path = "/v1/leaderboards/floeguard_leaderboard/scores"
end

function request()
  local token = tokens[next_token]
  next_token = next_token % #tokens + 1
  local body = string.format(
    '{"score":%d,"extraData":"{\\"name\\": \\"tuv\\", \\"characterCode\\": \\"ib_cat\\"}"}',
    math.random(0, 1000000))
  return wrk.format("POST", path, {["Authorization"] = token,
                                   ["Content-Type"] = "application/json"}, body)
end
