#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fg::analytics {

// A custom event's parameters: whole numbers or texts by key.
using Value = std::variant<std::int32_t, std::string>;
using Parameters = std::map<std::string, Value>;

struct InitializationOptions {
    std::string environment = "production";
};

// The process's analytics service. The app installs one when analytics are on and a backend is
// configured; everything below does nothing while none is installed.
class Service {
  public:
    virtual ~Service() = default;
    virtual void Start(const InitializationOptions& options) = 0;
    virtual void Record(std::string_view name, Parameters parameters) = 0;
};

// Makes `service` the one RecordEvent reaches, for the life of this object. Main thread only.
class ScopedService {
  public:
    explicit ScopedService(Service& service);
    ~ScopedService();
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    Service* previous_;
};

// Starts the hosted services without waiting for them; a failure leaves them off, silently, and
// the next call tries again.
void StartServices(const InitializationOptions& options);

// Records a custom event. Never blocks and never fails the caller: while the service is not
// started, or when analytics are turned off, the event is dropped.
void RecordEvent(std::string_view name, Parameters parameters);

}  // namespace fg::analytics
