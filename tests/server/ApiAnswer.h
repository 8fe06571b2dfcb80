#pragma once

#include "server/Api.h"

#include <future>

namespace fg::server {

// The API's answer to one request, waiting for it when a score post goes to the committer.
inline ApiResponse AnswerOf(Api& api, const ApiRequest& request) {
    std::promise<ApiResponse> answer;
    api.Handle(request, [&answer](ApiResponse response) { answer.set_value(std::move(response)); });
    return answer.get_future().get();
}

}  // namespace fg::server
