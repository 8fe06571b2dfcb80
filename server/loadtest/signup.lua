-- Signs up players as fast as it can and keeps their "Bearer id:secret" tokens, one file per
-- wrk thread (wrk gives every thread its own Lua state).
local threads = {}
local counter = 0

function setup(thread)
  thread:set("index", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  out = io.open(os.getenv("FG_TOKENS_PREFIX") .. index, "w")
  wrk.method = "POST"
end

function response(status, headers, body)
  if status == 201 then
    local id = body:match('"playerId":"([0-9a-f]+)"')
    local secret = body:match('"secret":"([0-9a-f]+)"')
    if id and secret then
      out:write("Bearer " .. id .. ":" .. secret .. "\n")
      out:flush()
    end
  end
end
