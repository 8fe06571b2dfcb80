#include "platform/online/Analytics.h"

namespace fg::analytics {

// No analytics service is connected yet: every event is dropped, as when one is not ready.
void RecordEvent(std::string_view name, Parameters parameters) {
    if (const Observer& observer = TestObserver()) {
        observer(name, parameters);
    }
}

}  // namespace fg::analytics
