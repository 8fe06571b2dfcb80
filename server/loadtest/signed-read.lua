-- Signed reads of the top five, as the game makes once signed in: each answer also carries the
-- caller's own entry and rank. Each wrk thread cycles through its own share of the players.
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
  path = "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4"
end

function request()
  local token = tokens[next_token]
  next_token = next_token % #tokens + 1
  return wrk.format("GET", path, {["Authorization"] = token})
end
