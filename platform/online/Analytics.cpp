#include "platform/online/Analytics.h"

#include <utility>

namespace fg::analytics {

namespace {

Service*& Installed() {
    static Service* service = nullptr;
    return service;
}

}  // namespace

ScopedService::ScopedService(Service& service) : previous_(std::exchange(Installed(), &service)) {}

ScopedService::~ScopedService() {
    Installed() = previous_;
}

void StartServices(const InitializationOptions& options) {
    if (Service* service = Installed()) {
        service->Start(options);
    }
}

void RecordEvent(std::string_view name, Parameters parameters) {
    if (Service* service = Installed()) {
        service->Record(name, std::move(parameters));
    }
}

}  // namespace fg::analytics
