#pragma once

#include <curl/curl.h>

#include <string>

namespace fg::test {

// The body a GET of `url` answers (empty when nothing answers within 5 s): for tests that read
// what a server they started serves.
inline std::string HttpGet(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* out) {
            static_cast<std::string*>(out)->append(data, size);
            return size;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body;
}

}  // namespace fg::test
